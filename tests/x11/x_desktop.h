#pragma once
// What a person sees and does on the test's X server: the top-level windows
// the window manager keeps, their titles and state, requests to the window
// manager (close, minimise), and real input through XTest (xdotool).
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace kvizor::x11 {

using WindowId = unsigned long;

struct Origin {
  int x = 0, y = 0;
};
struct Size {
  int width = 0, height = 0;
};

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

class XDesktop {
 public:
  // Throws std::runtime_error naming the display when it cannot be opened.
  explicit XDesktop(const std::string& display);
  ~XDesktop();
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  // The managed top-level window with exactly this title that is on screen,
  // waited for up to `seconds`; 0 when none came.
  WindowId WaitForWindow(const std::string& title, double seconds = 20);
  // Waits until no managed window has this title; false if one stayed.
  bool WaitUntilGone(const std::string& title, double seconds = 20);
  // Waits until the window is mapped and not minimised; false if it stayed
  // away.
  bool WaitUntilShown(WindowId window, double seconds = 20);
  std::string Title(WindowId window);
  // The client area's top-left corner on the screen, and its size.
  Origin ClientOrigin(WindowId window);
  // The client area on the screen, and with the window manager's frame.
  Area ClientArea(WindowId window);
  Area FrameArea(WindowId window);
  Area ScreenArea();
  Size ClientSize(WindowId window);
  // Height of the title bar the window manager put above the client area.
  int TitleBarHeight(WindowId window);
  // Number of managed top-level windows on screen (without a window manager:
  // of the windows mapped on the root).
  int ShownWindowCount();
  bool WaitUntilNothingShown(double seconds = 20);
  // Number of windows mapped on the root, managed or not (menus and pop-ups
  // of the window manager included).
  int MappedOnRootCount();
  // How many windows were mapped on the root (menus and pop-ups included)
  // since the last call, even those gone again; the first call starts
  // counting. A window mapped before a reply that this connection has read
  // since is counted.
  int TakeMapsOnRoot();
  WindowId ActiveWindow();
  // How many colours the right end of the window's title bar shows: one
  // where no button is drawn there.
  int ColoursAtTitleBarEnd(WindowId window);
  // Makes the test own the selection (PRIMARY or CLIPBOARD), as a program
  // from which text was copied does; true while it still does.
  void TakeSelection(const char* selection);
  bool OwnsSelection(const char* selection);
  // Waits until nobody offers the selection any more: nothing to paste.
  bool WaitUntilSelectionEmpty(const char* selection, double seconds = 20);
  // True while the window manager's check window exists.
  bool WindowManagerRunning();
  bool WaitUntilNoWindowManager(double seconds = 20);

  // Requests as a pager or a task bar sends them to the window manager.
  void RequestClose(WindowId window);
  void RequestMinimise(WindowId window);
  // WM_DELETE_WINDOW sent straight to the window, as any client on the
  // display can; it has reached the window's owner when this returns.
  void SendDeleteWindow(WindowId window);
  // Asks the window manager to give the window the keyboard; true once it
  // has.
  bool Activate(WindowId window);
  // Returns once the window manager has handled every request sent before
  // (it answers a frame-extents request in order).
  bool SyncWithWindowManager();

  // Real input, through XTest.
  // xdotool key names ("alt+F4 Return"); with an empty command the keys are
  // a whole xdotool command chain ("keydown alt key Insert keyup alt").
  void Keys(const std::string& keys, const std::string& command = "key");
  void Type(const std::string& utf8);  // typed character by character
  void Click(WindowId window, int x, int y, int button = 1);

  // The locked keyboard group: 0 the first layout (us), 1 the second (ru).
  int KeyboardGroup();
  bool WaitForKeyboardGroup(int group, double seconds = 10);

 private:
  // The window manager's client list; the root's children while none runs.
  std::vector<unsigned long> TopLevelWindows();
  bool IsShown(WindowId window);
  void SendToRoot(WindowId window, const char* message, long l0, long l1 = 0, long l2 = 0);
  void Xdotool(const std::string& arguments);

  std::string name_;
  Display* display_ = nullptr;
  unsigned long selection_owner_ = 0;
  bool watching_maps_ = false;
};

}  // namespace kvizor::x11
