// The real client beside a real tray: trayer, a small XEmbed tray, on the test's own Xvfb display.
// The test process is a Qt client of the same display too, to render the tool tip it expects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QToolTip>

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "core/globals.h"
#include "startable_data_folder.h"
#include "support/app_state_test.h"
#include "x_session.h"

namespace tdw::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kSiteListTitle = "Tidewell Client - サイト一覧";
constexpr const char* kClientClass = "(\"tidewell\" \"tidewell\")";

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  int CenterX() const { return x + width / 2; }
  int CenterY() const { return y + height / 2; }
};

// Polls `found` every 100 ms until it gives a value or `timeout` passes.
template <typename F>
auto WaitFor(F found, std::chrono::milliseconds timeout) -> decltype(found()) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    if (auto value = found()) return value;
    std::this_thread::sleep_for(milliseconds(100));
  } while (std::chrono::steady_clock::now() < end);
  return found();
}

class TrayTest : public AppStateTest {
 protected:
  // A failed assertion here would only mark the tests skipped: the reason is kept instead, and
  // every test fails with it.
  static void SetUpTestSuite() { desktopProblem = StartDesktop(); }

  // Xvfb with trayer on it, and the test process's own Qt on that display; "" when all is up.
  static std::string StartDesktop() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tdw-tray-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return "no temporary folder";
    runtime = pattern;
    session = new XSession(runtime);
    if (!session->ok()) return "Xvfb did not start";
    trayer = session->Start(
        {"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"},
        runtime + "/trayer.log");
    if (!WaitFor([] { return PanelWindow(); }, seconds(60)).has_value()) {
      return "trayer did not start\n" + ReadFileBytes(runtime + "/trayer.log");
    }
    setenv("DISPLAY", session->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "tdw_tray_tests";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    return "";
  }

  static void TearDownTestSuite() {
    delete app;
    app = nullptr;
    if (trayer > 0) {
      kill(trayer, SIGTERM);
      WaitForExit(trayer, seconds(5));
    }
    delete session;
    session = nullptr;
    std::filesystem::remove_all(runtime);
  }

  void SetUp() override {
    AppStateTest::SetUp();
    ASSERT_EQ(desktopProblem, "");
    std::filesystem::copy_file(TDW_TIDEWELL_EXE, root + "tidewell");
    test::PrepareStartableDataFolder(DataDir, true);  // started in the tray alone
    client = session->Start({root + "tidewell"}, root + "client.log");
    ASSERT_GT(client, 0);
    const std::optional<std::string> icon = WaitFor([] { return IconWindow(); }, seconds(30));
    ASSERT_TRUE(icon.has_value()) << "no icon in the tray\n" << ReadFileBytes(root + "client.log");
    iconPlace = Geometry(*icon);
  }

  void TearDown() override {
    if (client > 0 && IsRunning(client)) {
      kill(client, SIGKILL);
      WaitForExit(client, seconds(5));
    }
    // The next test must not meet this one's icon.
    WaitFor([] { return !IconWindow().has_value(); }, seconds(10));
    AppStateTest::TearDown();
  }

  // The windows below `window`, or below the root window for none.
  static std::string Tree(const std::optional<std::string>& window = std::nullopt) {
    std::vector<std::string> argv = {"env", "LC_ALL=C.UTF-8", "xwininfo", "-tree"};
    if (window) {
      argv.insert(argv.end(), {"-id", *window});
    } else {
      argv.push_back("-root");
    }
    return session->Run(argv);
  }

  // The first window of `tree` whose line holds `text`.
  static std::optional<std::string> WindowIn(const std::string& tree, const std::string& text) {
    std::istringstream lines(tree);
    for (std::string line; std::getline(lines, line);) {
      if (line.find(text) == std::string::npos) continue;
      std::istringstream words(line);
      std::string id;
      words >> id;
      if (id.rfind("0x", 0) == 0) return id;
    }
    return std::nullopt;
  }

  static std::optional<std::string> PanelWindow() {
    return WindowIn(Tree(), "(\"panel\" \"trayer\")");
  }

  // The client's icon window, embedded in the tray's panel.
  static std::optional<std::string> IconWindow() {
    const std::optional<std::string> panel = PanelWindow();
    if (!panel) return std::nullopt;
    return WindowIn(Tree(*panel), kClientClass);
  }

  static bool IsViewable(const std::string& window) {
    return session->Run({"xwininfo", "-id", window}).find("Map State: IsViewable") !=
           std::string::npos;
  }

  static Rect Geometry(const std::string& window) {
    const std::string info = session->Run({"xwininfo", "-id", window});
    const auto number = [&](const std::string& label) {
      const size_t at = info.find(label);
      return at == std::string::npos ? 0 : std::stoi(info.substr(at + label.size()));
    };
    return {number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
            number("Height:")};
  }

  // The client's mapped top-level windows.
  static std::vector<std::string> ClientWindows() {
    std::vector<std::string> windows;
    std::istringstream lines(session->Run({"xwininfo", "-root", "-children"}));
    for (std::string line; std::getline(lines, line);) {
      if (line.find(kClientClass) == std::string::npos) continue;
      std::istringstream words(line);
      std::string id;
      words >> id;
      if (IsViewable(id)) windows.push_back(id);
    }
    return windows;
  }

  static std::optional<std::string> ToolTipWindow() {
    for (const std::string& window : ClientWindows()) {
      if (session->Run({"xprop", "-id", window, "_NET_WM_WINDOW_TYPE"})
              .find("_NET_WM_WINDOW_TYPE_TOOLTIP") != std::string::npos) {
        return window;
      }
    }
    return std::nullopt;
  }

  void Pointer(const std::vector<std::string>& actions) const {
    std::vector<std::string> argv = {"xdotool", "mousemove", std::to_string(iconPlace.CenterX()),
                                     std::to_string(iconPlace.CenterY())};
    argv.insert(argv.end(), actions.begin(), actions.end());
    session->Run(argv);
  }

  // What a tool tip with this text looks like on this display, drawn by Qt in this process.
  static QImage ToolTipOf(const QString& text) {
    QToolTip::showText(QPoint(0, 0), text);
    QImage image;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->inherits("QTipLabel") && widget->isVisible()) image = widget->grab().toImage();
    }
    QToolTip::hideText();
    return image.convertToFormat(QImage::Format_RGB32);
  }

  static QImage WindowImage(const std::string& window) {
    const WId id = std::stoul(window, nullptr, 16);
    return QGuiApplication::primaryScreen()->grabWindow(id).toImage().convertToFormat(
        QImage::Format_RGB32);
  }

  static inline std::string desktopProblem;
  static inline std::string runtime;
  static inline XSession* session = nullptr;
  static inline pid_t trayer = -1;
  static inline QApplication* app = nullptr;

  pid_t client = -1;
  Rect iconPlace;
};

TEST_F(TrayTest, TheIconsToolTipHoldsTheProgramsTipText) {
  EXPECT_EQ(iconPlace.width, 22);
  // A pointer that comes to rest on the icon.
  session->Run({"xdotool", "mousemove", std::to_string(iconPlace.x), "0"});
  Pointer({});
  const std::optional<std::string> tip = WaitFor([] { return ToolTipWindow(); }, seconds(10));
  ASSERT_TRUE(tip.has_value()) << "no tool tip";
  // A busy machine can map the window before the tip is painted into it.
  const QImage expected = ToolTipOf(QStringLiteral("Tidewell Client 1.14"));
  QImage shown;
  WaitFor(
      [&] {
        shown = WindowImage(*tip);
        return shown == expected;
      },
      seconds(10));
  EXPECT_FALSE(shown.isNull());
  EXPECT_EQ(shown, expected) << "shown " << shown.width() << "x" << shown.height();
  EXPECT_NE(shown, ToolTipOf(QStringLiteral("Tidewell Client 1.15")));
}

TEST_F(TrayTest, ALeftClickShowsTheSiteListWindow) {
  ASSERT_FALSE(session->WaitForViewableWindow(kSiteListTitle, milliseconds(0)).has_value());
  Pointer({"click", "1"});
  EXPECT_TRUE(session->WaitForViewableWindow(kSiteListTitle, seconds(10)).has_value());
}

TEST_F(TrayTest, ARightClickOpensTheMenuAndItsEndItemEndsTheProgramAndTheIcon) {
  ASSERT_TRUE(ClientWindows().empty());
  Pointer({"click", "3"});
  const auto menu = WaitFor(
      []() -> std::optional<std::string> {
        const std::vector<std::string> windows = ClientWindows();
        if (windows.empty()) return std::nullopt;
        return windows.front();
      },
      seconds(10));
  ASSERT_TRUE(menu.has_value()) << "no menu";
  EXPECT_FALSE(session->WaitForViewableWindow(kSiteListTitle, milliseconds(0)).has_value());

  session->Run({"xdotool", "key", "x"});  // 終了(&X)
  EXPECT_EQ(WaitForExit(client, seconds(10)), std::optional<int>(0));
  EXPECT_FALSE(IconWindow().has_value());
}

}  // namespace
}  // namespace tdw::test
