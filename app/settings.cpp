#include "app/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QVariant WindowSetting(const QString& key, const QVariant& otherwise) {
    const QSettings own(kWindowSettingsOrganisation, kWindowSettingsApplication);
    if (own.contains(key)) return own.value(key);
    return QSettings(kSettingsOrganisation, kSettingsApplication).value(key, otherwise);
}

void SetWindowSetting(const QString& key, const QVariant& value) {
    QSettings(kWindowSettingsOrganisation, kWindowSettingsApplication).setValue(key, value);
}

RandomSourceKind RememberedRandomSource() {
    const QString name = WindowSetting(kSettingsRandomSource).toString();
    return RandomSourceNamed(name.toStdString()).value_or(RandomSourceKind::kClassic);
}

void RememberRandomSource(RandomSourceKind source) {
    SetWindowSetting(kSettingsRandomSource, QString(RandomSourceName(source)));
}

QString RememberedExportFolder() {
    const QString folder = WindowSetting(kSettingsExportFolder).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath();
}

void RememberExportFolder(const QString& folder) {
    SetWindowSetting(kSettingsExportFolder, folder);
}
