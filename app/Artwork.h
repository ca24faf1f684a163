#pragma once
// The program's pictures, painted at run time: the splash picture, the program icon and the
// About box banner share one motif (envelope curves over a keyboard on slate blue).

#include <QIcon>
#include <QPixmap>
#include <QSize>

QPixmap DrawSplashPicture(const QSize& size = QSize(409, 241));
QPixmap DrawProgramIcon(int side = 96);
QIcon ProgramWindowIcon();
