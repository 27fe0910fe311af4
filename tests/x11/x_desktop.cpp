/*
 * Drives and inspects the windows of an X display from outside the program that owns them. One
 * Xlib connection serves the questions (titles, visibility, geometry, selections, keyboard group)
 * and the messages sent to windows or to the window manager, while keyboard and mouse input goes
 * through the xdotool command. Since X clients act asynchronously, the waiting methods poll these
 * questions through one shared loop until the answer fits or the time is up. Window lists,
 * visibility and frame sizes rest on properties that a window manager publishes, with fallbacks
 * where none runs. A window can vanish between two requests, so failed requests show up as empty,
 * zero or false results.
 */
#include "x_desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "x_server.h"

namespace kvizor::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// Polls `ready` until it holds or the time is up.
template <typename Ready>
bool WaitFor(double seconds, Ready ready) {
  // The condition is tested before the clock, so a wait of 0 seconds still asks once and serves as
  // an immediate check.
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (ready()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

// Reads a property made of 32-bit items, such as a window list or the four frame extents. Xlib
// hands format 32 data over as an array of long, even where long has 64 bits, hence the cast. A
// missing property, another type or a window that is gone gives an empty vector, so callers must
// check the size before indexing.
std::vector<unsigned long> LongsProperty(Display* display, WindowId window, const char* name,
                                         Atom type) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                         &actual, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  // Xlib may have allocated the buffer even when the format did not match, so it is freed outside
  // the branch above.
  if (data != nullptr) XFree(data);
  return values;
}

}  // namespace

// The error handler is process-wide and replaces Xlib's default one, which would print the error
// and exit. With it in place a failed request is noticed only through its return value.
XDesktop::XDesktop(const std::string& display)
    : name_(display), display_(XOpenDisplay(display.c_str())) {
  // Every question below would dereference a null display.
  if (display_ == nullptr) throw std::runtime_error("cannot open the X display " + display);
  // A window may go away between listing and asking; such a question just
  // fails instead of ending the test program.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

// Closing the connection also makes the server destroy the windows created through it, including
// the selection owner, so selections held by that window are given up.
XDesktop::~XDesktop() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::string XDesktop::Title(WindowId window) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024,
                         False, XInternAtom(display_, "UTF8_STRING", False), &actual, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return title;
}

// Being mapped is not enough: a window manager may mark a window as hidden, for instance when
// minimised, so its state list is checked too. A window that no longer exists counts as not shown.
bool XDesktop::IsShown(WindowId window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return false;
  if (attributes.map_state != IsViewable) return false;
  const Atom hidden = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False);
  for (unsigned long state : LongsProperty(display_, window, "_NET_WM_STATE", XA_ATOM))
    if (state == hidden) return false;
  return true;
}

std::vector<unsigned long> XDesktop::TopLevelWindows() {
  // A reparenting window manager puts its own frames under the root, so the clients have to come
  // from its published list. Without one, the clients are themselves children of the root.
  if (WindowManagerRunning())
    return LongsProperty(display_, DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW);
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  std::vector<unsigned long> windows;
  if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
    windows.assign(children, children + count);
  if (children != nullptr) XFree(children);
  return windows;
}

WindowId XDesktop::WaitForWindow(const std::string& title, double seconds) {
  WindowId found = 0;
  WaitFor(seconds, [&] {
    for (unsigned long window : TopLevelWindows()) {
      if (Title(window) == title && IsShown(window)) {
        found = window;
        return true;
      }
    }
    return false;
  });
  return found;
}

// A window that still exists but is unmapped or hidden counts as gone.
bool XDesktop::WaitUntilGone(const std::string& title, double seconds) {
  return WaitFor(seconds, [&] {
    for (unsigned long window : TopLevelWindows()) {
      if (Title(window) == title && IsShown(window)) return false;
    }
    return true;
  });
}

bool XDesktop::WaitUntilShown(WindowId window, double seconds) {
  return WaitFor(seconds, [&] { return IsShown(window); });
}

int XDesktop::ShownWindowCount() {
  int count = 0;
  for (unsigned long window : TopLevelWindows()) {
    if (IsShown(window)) ++count;
  }
  return count;
}

bool XDesktop::WaitUntilNothingShown(double seconds) {
  return WaitFor(seconds, [&] { return ShownWindowCount() == 0; });
}

bool XDesktop::WaitUntilNoWindowManager(double seconds) {
  return WaitFor(seconds, [&] { return !WindowManagerRunning(); });
}

// Counts the root's direct children whether or not a window manager lists them, so frames and
// unmanaged popups are included. Returns -1 when the tree cannot be read, which keeps failure
// apart from an empty screen.
int XDesktop::MappedOnRootCount() {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  int mapped = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
    return -1;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      ++mapped;
  }
  if (children != nullptr) XFree(children);
  return mapped;
}

// Returns how many windows were mapped directly on the root since the previous call. The first
// call starts the watching, so maps from before it are not counted. Unlike polling, this also
// catches a window that appeared and vanished between two looks.
int XDesktop::TakeMapsOnRoot() {
  Window root = DefaultRootWindow(display_);
  if (!watching_maps_) {
    XSelectInput(display_, root, SubstructureNotifyMask);
    watching_maps_ = true;
  }
  // Every event the server sent before answering this is now queued.
  XSync(display_, False);
  const auto on_root = [](Display*, XEvent* event, XPointer watched) {
    return event->xany.window == *reinterpret_cast<Window*>(watched) ? True : False;
  };
  int maps = 0;
  XEvent event;
  // Each match is removed from the queue, so the next call starts from zero. Other root events,
  // such as unmaps, are drained here as well but add nothing.
  while (XCheckIfEvent(display_, &event, on_root, reinterpret_cast<XPointer>(&root)))
    maps += event.type == MapNotify;
  return maps;
}

WindowId XDesktop::ActiveWindow() {
  const auto active =
      LongsProperty(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  return active.empty() ? 0 : active[0];
}

// Counts the distinct colours in a one-pixel-high row through the middle of the title bar, near
// its right end; buttons drawn there add colours to a plain background. Returns -1 when there is
// no title bar of at least 4 pixels or the row cannot be read.
int XDesktop::ColoursAtTitleBarEnd(WindowId window) {
  const auto extents = LongsProperty(display_, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  XWindowAttributes attributes;
  if (extents.size() != 4 || extents[2] < 4 || !XGetWindowAttributes(display_, window, &attributes))
    return -1;
  const Origin origin = ClientOrigin(window);
  // Where the buttons would stand, short of the title bar's own edge.
  const int span = 56, edge = 5;
  // With a client at x 100, 400 wide, under a 20 pixel title bar, the row starts at 100 + 400 - 56
  // - 5 = 439, runs to 494 and lies 10 pixels above the client.
  XImage* row =
      XGetImage(display_, DefaultRootWindow(display_), origin.x + attributes.width - span - edge,
                origin.y - int(extents[2]) / 2, span, 1, AllPlanes, ZPixmap);
  if (row == nullptr) return -1;
  std::vector<unsigned long> colours;
  for (int x = 0; x < span; ++x) {
    const unsigned long pixel = XGetPixel(row, x, 0);
    if (std::find(colours.begin(), colours.end(), pixel) == colours.end()) colours.push_back(pixel);
  }
  XDestroyImage(row);
  return static_cast<int>(colours.size());
}

// The owner is a tiny window that is never mapped; it is created on first use and shared by the
// selections taken later.
void XDesktop::TakeSelection(const char* selection) {
  if (selection_owner_ == 0)
    selection_owner_ =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display_, XInternAtom(display_, selection, False), selection_owner_,
                     CurrentTime);
  XFlush(display_);
}

// Without the zero check, a selection nobody owns would compare equal to an owner window not yet
// created.
bool XDesktop::OwnsSelection(const char* selection) {
  return selection_owner_ != 0 &&
         XGetSelectionOwner(display_, XInternAtom(display_, selection, False)) == selection_owner_;
}

bool XDesktop::WaitUntilSelectionEmpty(const char* selection, double seconds) {
  return WaitFor(seconds, [&] {
    return XGetSelectionOwner(display_, XInternAtom(display_, selection, False)) == None;
  });
}

// The property on the root can outlive the window manager that set it, so the window it names must
// still exist as well.
bool XDesktop::WindowManagerRunning() {
  const auto check =
      LongsProperty(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  XWindowAttributes attributes;
  return !check.empty() && XGetWindowAttributes(display_, check[0], &attributes);
}

// Translating the window's own corner gives root coordinates even inside a frame, where the
// position in its attributes would be relative to that frame.
Origin XDesktop::ClientOrigin(WindowId window) {
  Origin origin;
  Window child;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &origin.x, &origin.y,
                        &child);
  return origin;
}

Area XDesktop::ClientArea(WindowId window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  const Origin origin = ClientOrigin(window);
  return {origin.x, origin.y, attributes.width, attributes.height};
}

// The extents come in the order left, right, top, bottom. A client at 100,100 of 400x300 with
// extents 1, 1, 20, 5 gives a frame at 99,80 of 402x325. Without extents, the frame is the client
// area itself.
Area XDesktop::FrameArea(WindowId window) {
  const auto extents = LongsProperty(display_, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  const Area client = ClientArea(window);
  if (extents.size() != 4) return client;
  const int left = int(extents[0]), right = int(extents[1]), top = int(extents[2]),
            bottom = int(extents[3]);
  return {client.x - left, client.y - top, client.width + left + right,
          client.height + top + bottom};
}

Area XDesktop::ScreenArea() {
  const int screen = DefaultScreen(display_);
  return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

Size XDesktop::ClientSize(WindowId window) {
  const Area client = ClientArea(window);
  return {client.width, client.height};
}

int XDesktop::TitleBarHeight(WindowId window) {
  const auto extents = LongsProperty(display_, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  return extents.size() == 4 ? static_cast<int>(extents[2]) : 0;
}

// Window manager requests are sent to the root with the substructure masks, which is how the
// window manager receives them; the window field names the window concerned. The flush sends the
// request out now, since the caller may next wait on something other than this connection.
void XDesktop::SendToRoot(WindowId window, const char* message, long l0, long l1, long l2) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, message, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display_);
}

void XDesktop::RequestClose(WindowId window) {
  // Source 2: a pager or task bar, which a window manager always obeys.
  SendToRoot(window, "_NET_CLOSE_WINDOW", CurrentTime, 2);
}

// Speaks to the window's own client rather than to a window manager, so it also works where none
// runs. With an empty event mask the server delivers the event to the client that created the
// window, and the sync returns once the server has processed it.
void XDesktop::SendDeleteWindow(WindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XSync(display_, False);
}

void XDesktop::RequestMinimise(WindowId window) {
  SendToRoot(window, "WM_CHANGE_STATE", IconicState);
}

// Asks as a pager does (source 2), then waits until the window manager names this window as
// active, so that keys sent afterwards reach it. False after 20 seconds without that, as when no
// window manager runs.
bool XDesktop::Activate(WindowId window) {
  SendToRoot(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  return WaitFor(20, [&] {
    const auto active =
        LongsProperty(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return !active.empty() && active[0] == window;
  });
}

// Asks for the frame extents of a fresh window that is never mapped, and waits for the window
// manager to write them. Requests sent earlier on this connection reach it first, so its answer
// shows it has got past them. A new probe for each call keeps an old answer from being taken for a
// new one.
bool XDesktop::SyncWithWindowManager() {
  const Window probe =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  SendToRoot(probe, "_NET_REQUEST_FRAME_EXTENTS", 0);
  const bool answered = WaitFor(20, [&] {
    return !LongsProperty(display_, probe, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty();
  });
  XDestroyWindow(display_, probe);
  XFlush(display_);
  return answered;
}

// The string passes through a shell, which splits it into words, so one call can chain several
// xdotool commands.
void XDesktop::Xdotool(const std::string& arguments) {
  RunToEnd({"sh", "-c", "xdotool " + arguments}, name_);
}

// An empty command means the keys already form a whole xdotool command line, such as "keydown alt
// key Insert keyup alt". Otherwise the command and a 30 ms delay go in front: "key" and "Escape"
// give "key --delay 30 Escape".
void XDesktop::Keys(const std::string& keys, const std::string& command) {
  Xdotool(command.empty() ? keys : command + " --delay 30 " + keys);
}

void XDesktop::Type(const std::string& utf8) {
  Xdotool("type --delay 30 '" + utf8 + "'");
}

// Takes a place relative to the client area and reads the origin at each click, so a moved window
// is still hit. With the origin at 100,80, the place 174,112 is clicked at 274,192.
void XDesktop::Click(WindowId window, int x, int y, int button) {
  const Origin origin = ClientOrigin(window);
  Xdotool("mousemove " + std::to_string(origin.x + x) + " " + std::to_string(origin.y + y) +
          " click " + std::to_string(button));
}

// Reports the locked group, the layout that stays in force after the switching keys are released,
// counted from 0; -1 when the state cannot be read.
int XDesktop::KeyboardGroup() {
  XkbStateRec state;
  if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return -1;
  return state.locked_group;
}

}  // namespace kvizor::x11

namespace kvizor::x11 {

// A failed query reads as -1 and matches no real group, so polling simply goes on until the
// deadline.
bool XDesktop::WaitForKeyboardGroup(int group, double seconds) {
  return WaitFor(seconds, [&] { return KeyboardGroup() == group; });
}

}  // namespace kvizor::x11
