#include "programicon.h"

// The icons live in this static library's resources, which its users must register.
static void RegisterIconResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(registered);
}

QIcon ProgramIcon()
{
    RegisterIconResources();
    QIcon icon;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/varnoke-%1.png").arg(size), QSize(size, size));
    return icon;
}
