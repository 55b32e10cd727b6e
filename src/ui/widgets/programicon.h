#pragma once

#include <QIcon>

// The program's icon in every size the desktop asks for.
QIcon ProgramIcon();
