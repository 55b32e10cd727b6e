#include "programicon.h"

using namespace Qt::Literals::StringLiterals;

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
        icon.addFile(u":/icons/varnoke-%1.png"_s.arg(size), QSize(size, size));
    return icon;
}
