#include "app/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>

RandomSourceKind RememberedRandomSource() {
    const QString name = QSettings(kSettingsOrganisation, kSettingsApplication)
                             .value(kSettingsRandomSource)
                             .toString();
    return RandomSourceNamed(name.toStdString()).value_or(RandomSourceKind::kClassic);
}

void RememberRandomSource(RandomSourceKind source) {
    QSettings(kSettingsOrganisation, kSettingsApplication)
        .setValue(kSettingsRandomSource, QString(RandomSourceName(source)));
}

QString RememberedExportFolder() {
    const QString folder = QSettings(kSettingsOrganisation, kSettingsApplication)
                               .value(kSettingsExportFolder)
                               .toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath();
}

void RememberExportFolder(const QString& folder) {
    QSettings(kSettingsOrganisation, kSettingsApplication).setValue(kSettingsExportFolder, folder);
}
