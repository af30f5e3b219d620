/*
 * Asks the X server two questions in turn: which window the root names as active, then whether
 * that window's state list holds the full-screen atom. Atom turns a name into the server's number
 * for it and Property reads a list; each waits for the server's reply. A result of nullopt means
 * the desktop could not tell, while false means that no full-screen window was found.
 */
#include "ui/full_screen.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tdw {

namespace {

// xcb hands out replies from malloc, so they go back through free, not delete.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The values of a property of 32-bit items; nullopt when the window does not have it.
std::optional<std::vector<uint32_t>> Property(xcb_connection_t* connection, xcb_window_t window,
                                              xcb_atom_t property, xcb_atom_t type) {
  // Counted in 32-bit units, so at most 256 bytes are fetched.
  constexpr uint32_t kLongestList = 64;
  const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, kLongestList),
      nullptr));
  // A missing property still brings a reply, with type None; a failed request brings none.
  if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32) return std::nullopt;
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 12 bytes give 3 values.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return std::vector<uint32_t>(values, values + count);
}

}  // namespace

std::optional<bool> ActiveWindowFillsScreen() {
  // Only the xcb platform speaks to the X server; the offscreen one answers with no connection.
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return std::nullopt;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const std::optional<std::vector<uint32_t>> active =
      Property(connection, root, Atom(connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
  if (!active) return std::nullopt;
  if (active->empty() || active->front() == XCB_WINDOW_NONE) return false;
  const std::optional<std::vector<uint32_t>> state =
      Property(connection, active->front(), Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM);
  // A window without a state list counts as an ordinary one: a no, not an unknown.
  if (!state) return false;
  const xcb_atom_t fullScreen = Atom(connection, "_NET_WM_STATE_FULLSCREEN");
  for (const uint32_t atom : *state) {
    if (atom == fullScreen) return true;
  }
  return false;
}

}  // namespace tdw
