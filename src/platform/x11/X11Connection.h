#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <initializer_list>

struct xcb_connection_t;
struct xcb_screen_t;

// The running application's X connection, or nothing on another platform (Wayland, offscreen).
namespace X11Connection {
xcb_connection_t *connection();
uint32_t rootWindow();
// Screen `number` of connection `c` (any connection, not only the application's), or null.
xcb_screen_t *screenOf(xcb_connection_t *c, int number);
int screenNumber();
uint32_t atom(const QByteArray &name);
// X coordinates are device pixels; Qt's global coordinates are logical ones.
double pixelRatio();
QPointF toLogical(int x, int y);
QRectF toLogical(int x, int y, int width, int height);
// Adds event-mask bits to the root window without dropping the ones Qt selected.
void addRootEventMask(uint32_t bits);
// An EWMH request about `window` (a client message of 32-bit data) to the window manager.
void sendRootMessage(uint32_t window, const char *type, std::initializer_list<uint32_t> data);
}
