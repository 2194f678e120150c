#pragma once

#include <QByteArray>
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <vector>

// The client's pictures, icons and cursors, found by their resource numbers. Every picture is an
// SVG of ours rendered at the size asked for and the device pixel ratio of the screen, so it stays
// crisp at any scale. Unknown numbers give a null pixmap, a null icon or the arrow cursor.
namespace Res {

// The ground a picture is drawn on: the button glyphs are light on dark grounds and take darker
// inks on light grounds so that they stay readable under every skin.
enum class Ground { Dark, Light };

bool has(int number);
// Size in device-independent pixels the picture was drawn for; invalid when unknown.
QSize naturalSize(int number);
QPixmap pixmap(int number, qreal devicePixelRatio = 1.0, Ground ground = Ground::Dark);
// Rendered into the given size (device-independent pixels), stretched when the aspect differs.
QPixmap pixmap(int number, const QSize& size, qreal devicePixelRatio = 1.0, Ground ground = Ground::Dark);
QIcon icon(int number);
QCursor cursor(int number);
// Every number of the table, ascending.
std::vector<int> numbers();

// The dark skin built into the program, written out when its file is missing.
QByteArray builtinSkin();

} // namespace Res
