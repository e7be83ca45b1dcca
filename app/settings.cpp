#include "app/settings.h"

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
