// A small X system tray for the tests: owns _NET_SYSTEM_TRAY_S0, announces itself with MANAGER,
// and embeds each window that asks to dock as a real tray would: a white socket window of its
// own at the given place, the icon reparented into it, given 24 x 24 and mapped when its
// _XEMBED_INFO says so. With --argb it names a 32-bit visual in _NET_SYSTEM_TRAY_VISUAL. With
// --thickness N it sizes icons as GTK's sockets do in a horizontal tray N pixels high: as wide as
// the icon's minimum (else base) width in WM_NORMAL_HINTS, 1 without one, N high, again whenever
// the hints change.
// It says what it sees on stdout, one line each:
//   manager <window>
//   dock <icon> info <version> <flags> depth <depth>
//   hints <icon> <flags> min <width> <height> base <width> <height>   (at docking and on change)
//   size <icon> <width> <height>                                        (with --thickness)
//   embedded <icon>   last, once the server has done all the above (the icon mapped, if asked):
//                     a click on it from then on reaches it
// and ends on SIGTERM (the X server then destroys its windows, as when a tray quits).
//   halyn-fake-tray-manager [--argb] [--thickness N] <x> <y>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
struct SizeHints {
    uint32_t flags = 0;
    int minWidth = 0, minHeight = 0, baseWidth = 0, baseHeight = 0;
};

// WM_NORMAL_HINTS of `window`, printed as it is read; flags 0 when it has none.
SizeHints readHints(xcb_connection_t *c, xcb_window_t window)
{
    SizeHints hints;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr);
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 18 * 4) {
        const auto *words = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        hints = {words[0], int(words[5]), int(words[6]), int(words[15]), int(words[16])};
    }
    free(reply);
    printf("hints %u %u min %d %d base %d %d\n", window, hints.flags, hints.minWidth, hints.minHeight, hints.baseWidth,
           hints.baseHeight);
    return hints;
}

// As a GTK socket asks for its plug in a horizontal tray `thickness` high.
void sizeAsGtkDoes(xcb_connection_t *c, xcb_window_t socket, xcb_window_t icon, int thickness)
{
    const SizeHints hints = readHints(c, icon);
    const int width = (hints.flags & (1u << 4)) && hints.minWidth > 0    ? hints.minWidth
                      : (hints.flags & (1u << 8)) && hints.baseWidth > 0 ? hints.baseWidth
                                                                         : 1;
    const uint32_t size[] = {uint32_t(width), uint32_t(thickness)};
    xcb_configure_window(c, socket, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_configure_window(c, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(c);
    printf("size %u %d %d\n", icon, width, thickness);
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return value;
}

xcb_visualid_t argbVisual(xcb_screen_t *screen)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        if (depths.data->depth != 32)
            continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                return visuals.data->visual_id;
        }
    }
    return 0;
}
}

int main(int argc, char **argv)
{
    bool argb = false;
    int thickness = 0;
    int arg = 1;
    if (arg < argc && std::string(argv[arg]) == "--argb") {
        argb = true;
        ++arg;
    }
    if (arg + 1 < argc && std::string(argv[arg]) == "--thickness") {
        thickness = atoi(argv[arg + 1]);
        arg += 2;
    }
    if (argc - arg != 2) {
        fprintf(stderr, "usage: %s [--argb] [--thickness N] <x> <y>\n", argv[0]);
        return 2;
    }
    const int16_t x = int16_t(atoi(argv[arg]));
    const int16_t y = int16_t(atoi(argv[arg + 1]));
    setvbuf(stdout, nullptr, _IOLBF, 0);

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t selection = atom(c, "_NET_SYSTEM_TRAY_S0");
    const xcb_atom_t manager = atom(c, "MANAGER");
    const xcb_atom_t opcode = atom(c, "_NET_SYSTEM_TRAY_OPCODE");
    const xcb_atom_t xembedInfo = atom(c, "_XEMBED_INFO");

    const xcb_window_t owner = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    if (argb) {
        const xcb_visualid_t visual = argbVisual(screen);
        if (!visual) {
            fprintf(stderr, "no 32-bit visual\n");
            return 1;
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, owner, atom(c, "_NET_SYSTEM_TRAY_VISUAL"), XCB_ATOM_VISUALID, 32,
                            1, &visual);
    }
    xcb_set_selection_owner(c, owner, selection, XCB_CURRENT_TIME);
    xcb_client_message_event_t announce{};
    announce.response_type = XCB_CLIENT_MESSAGE;
    announce.format = 32;
    announce.window = screen->root;
    announce.type = manager;
    announce.data.data32[0] = XCB_CURRENT_TIME;
    announce.data.data32[1] = selection;
    announce.data.data32[2] = owner;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&announce));
    xcb_flush(c);
    printf("manager %u\n", owner);

    xcb_window_t sizedSocket = 0;
    xcb_window_t sizedIcon = 0;
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (thickness > 0 && notify->window == sizedIcon && notify->atom == XCB_ATOM_WM_NORMAL_HINTS)
                sizeAsGtkDoes(c, sizedSocket, sizedIcon, thickness);
        }
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (message->type == opcode && message->data.data32[1] == 0) {
                const xcb_window_t icon = message->data.data32[2];
                uint32_t info[2] = {99, 99};
                xcb_get_property_reply_t *reply =
                    xcb_get_property_reply(c, xcb_get_property(c, 0, icon, xembedInfo, XCB_ATOM_ANY, 0, 2), nullptr);
                if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 8)
                    memcpy(info, xcb_get_property_value(reply), 8);
                free(reply);
                xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, icon), nullptr);
                const int depth = geometry ? geometry->depth : 0;
                free(geometry);

                // The socket: a white window the tray draws its icons in.
                const xcb_window_t socket = xcb_generate_id(c);
                const uint32_t values[] = {screen->white_pixel, 1};
                xcb_create_window(c, XCB_COPY_FROM_PARENT, socket, screen->root, x, y, 24, 24, 0,
                                  XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                                  XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
                xcb_map_window(c, socket);
                xcb_reparent_window(c, icon, socket, 0, 0);
                printf("dock %u info %u %u depth %d\n", icon, info[0], info[1], depth);
                if (thickness > 0) {
                    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(c, icon, XCB_CW_EVENT_MASK, &mask);
                    sizedSocket = socket;
                    sizedIcon = icon;
                    sizeAsGtkDoes(c, socket, icon, thickness);
                } else {
                    readHints(c, icon);
                    const uint32_t size[] = {24, 24};
                    xcb_configure_window(c, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
                }
                if (info[1] & 1)
                    xcb_map_window(c, icon);
                free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                printf("embedded %u\n", icon);
            }
        }
        free(event);
    }
    return 0;
}
