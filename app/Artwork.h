#pragma once
// The program's pictures, painted at run time: the splash picture, the program icon and the
// About box banner share one motif (envelope curves over a keyboard on slate blue).

#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QSize>

QPixmap DrawSplashPicture(const QSize& size = QSize(409, 241));
QPixmap DrawProgramIcon(int side = 96);

// The splash picture and the program icon at the window icon's sides, painted by the functions
// above at build time (tools/icons) into the program's resources: reading them costs a
// fraction of painting them at start-up, and they are kept uncompressed.
inline constexpr int ProgramIconSides[] = {16, 32, 48, 96};
QString SplashPictureFile();
QString ProgramIconFile(int side);

// A picture as the resources hold it, and read back; bytes that are no such picture read as a
// null pixmap. ReadPicture reads a resource.
QByteArray PictureBytes(const QPixmap& picture);
QPixmap PictureFromBytes(const QByteArray& bytes);
QPixmap ReadPicture(const QString& file);

// The pictures from the resources; painted when the program was built without them.
QPixmap SplashPicture();
QPixmap ProgramIcon(int side);
QIcon ProgramWindowIcon();
