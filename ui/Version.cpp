/*
 * Reports the version numbers that the build defines as macros, and formats them as the version
 * text.
 */
#include "ui/Version.h"

namespace tolvar_ui {

int GetProgramVersion(uint16_t& major, uint16_t& minor, uint16_t& release, uint16_t& build) {
    major = TOLVAR_VERSION_MAJOR;
    minor = TOLVAR_VERSION_MINOR;
    release = TOLVAR_VERSION_RELEASE;
    build = TOLVAR_VERSION_BUILD;
    return 0;
}

QString VersionText() {
    uint16_t major = 0, minor = 0, release = 0, build = 0;
    // A nonzero result leaves the four numbers unread and gives only the bare label.
    if (GetProgramVersion(major, minor, release, build) != 0) return QStringLiteral("Version:");
    return QStringLiteral("Version: %1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

}  // namespace tolvar_ui
