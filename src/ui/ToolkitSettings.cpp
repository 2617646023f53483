/*
 * Points the paths of Qt's native and INI settings, in both user and system scope, at the program
 * folder.
 */
#include "ui/ToolkitSettings.h"

#include <QSettings>

#include "ui/QtText.h"

namespace glidara {

void keepToolkitSettingsIn(const std::filesystem::path& programFolder) {
    const QString folder = qs(programFolder.string());
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, folder);
        QSettings::setPath(format, QSettings::SystemScope, folder);
    }
}

}  // namespace glidara
