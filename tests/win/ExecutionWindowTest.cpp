// The execution window in the test's own process: the log tree as the steps write it, the
// captions and the button through a run, the abort question asked by the button, by Esc and by the
// close box, a fatal failure, and the log that cannot be collapsed or focused while the run goes
// on. The actions are the test's own functions; a thread timer plays the user, step by step, each
// step when the window shows what it waits for.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "execution/win/TForm8.h"
#include "ui/Ui.h"

namespace vedaris {
namespace {

// The user: runs the steps one after the other from a thread timer, which every message loop of
// the thread serves (the modal loop, the steps' waits, the message box). A step returns false to
// be tried again at the next tick. After a long while without progress (or with a window that
// stays open after the last step) it gives up: the run is aborted and the window closed with
// kModalAbort, so that a broken window fails the test instead of hanging it.
class User {
 public:
  using Step = std::function<bool()>;
  User(ui::Form& window, std::vector<Step> steps) : window_(window), steps_(std::move(steps)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 30, &User::Tick);
  }
  ~User() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  bool Finished() const { return next_ == steps_.size(); }
  std::size_t StepsDone() const { return next_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    User* user = current_;
    if (!user || user->gaveUp_) return;
    // Also when every step is done but the window stays open.
    if (++user->ticks_ > 600) {
      user->gaveUp_ = true;
      if (HWND box = FindWindowW(L"#32770", kAbortQuestionCaption))
        PostMessageW(box, WM_COMMAND, IDYES, 0);
      TheRunControl().SetState(RunState::Aborted);
      user->window_.SetModalResult(ui::kModalAbort);
      return;
    }
    if (!user->Finished() && user->steps_[user->next_]()) {
      ++user->next_;
      user->ticks_ = 0;
    }
  }

  static inline User* current_ = nullptr;
  ui::Form& window_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int ticks_ = 0;
  bool gaveUp_ = false;
  UINT_PTR timer_ = 0;
};

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

HWND AbortQuestion() {
  HWND box = FindWindowW(L"#32770", kAbortQuestionCaption);
  return box && IsWindowVisible(box) ? box : nullptr;
}

std::wstring QuestionText(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    std::wstring text = TextOf(child);
    if (std::wstring(cls) == L"Static" && !text.empty()) return text;
  }
  return {};
}

// One line of the log as the tree shows it.
struct Shown {
  int depth;
  std::wstring text;
  int image;
  bool done;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& line, std::ostream* out) {
  *out << line.depth << " [" << ::testing::PrintToString(line.text) << "] " << line.image
       << (line.done ? " done" : " open");
}

void ReadItems(HWND tree, HTREEITEM item, int depth, std::vector<Shown>& lines) {
  for (; item; item = TreeView_GetNextSibling(tree, item)) {
    wchar_t text[256] = {};
    TVITEMW query{};
    query.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = 256;
    TreeView_GetItem(tree, &query);
    // No picture reads as -1, however the control keeps it.
    const int image = query.iImage == I_IMAGENONE ? -1 : query.iImage;
    lines.push_back({depth, text, image, query.lParam == 1});
    ReadItems(tree, TreeView_GetChild(tree, item), depth + 1, lines);
  }
}

std::vector<Shown> ReadLog(HWND tree) {
  std::vector<Shown> lines;
  ReadItems(tree, TreeView_GetRoot(tree), 0, lines);
  return lines;
}

const std::wstring kCaption = kRunCaption;
const std::wstring kFinished = kCaption + L" [ЗАВЕРШЕНО]";
const std::wstring kAborted = kCaption + L" [ПРЕРВАНО]";

class ExecutionWindowTest : public ::testing::Test {
 protected:
  using Action = std::function<void(RunLog&)>;

  static void SetUpTestSuite() { ui::Application::Initialize(GetModuleHandleW(nullptr)); }

  void SetUp() override {
    ui::Application::SetErrorReport([this](const std::wstring& text) { reports_.push_back(text); });
    main_.Create(ui::FormSpec()
                     .Caption(L"Главное окно")
                     .ClientSize(500, 400)
                     .Position(ui::FormPosition::ScreenCenter));
    main_.Show();
    // Thirty pictures, each of its own colour.
    for (int i = 0; i < 30; ++i) {
      const std::uint32_t colour = 0xFF000000u | static_cast<std::uint32_t>(i * 0x080402 + 0x2040);
      images_.Add(std::vector<std::uint32_t>(16 * 16, colour));
    }
  }

  void TearDown() override {
    ui::Application::SetErrorReport(nullptr);
    TheRunControl().Reset();  // the run state is the process's: the next test starts idle
  }

  // Runs the actions as a list of entries (or as one action) in a new execution window, shown
  // modally over the main window, while `user` plays its steps. The window lives until the end of
  // the test, so the test can look at what it showed.
  int Run(std::vector<Action> actions, std::function<std::vector<User::Step>()> steps,
          bool single = false) {
    actions_ = std::move(actions);
    params_.assign(actions_.size(), ActionParams());
    JobList jobs;
    if (single) {
      jobs = JobList::One(params_[0]);
    } else {
      for (std::size_t i = 0; i < params_.size(); ++i)
        jobs.entries.push_back({L"Действие " + std::to_wstring(i + 1), &params_[i]});
    }
    form_ = std::make_unique<TForm8>(&main_, images_, jobs,
                                     [this](const ActionParams& action, RunLog& log) {
                                       actions_[&action - params_.data()](log);
                                     });
    user_ = std::make_unique<User>(*form_, steps());
    const int result = form_->ShowModal();
    EXPECT_TRUE(user_->Finished()) << "the user got stuck after step " << user_->StepsDone();
    user_.reset();
    return result;
  }

  HWND Window() const { return form_->Handle(); }
  HWND Tree() const { return FindWindowExW(Window(), nullptr, WC_TREEVIEWW, nullptr); }
  HWND Button1() const { return FindWindowExW(Window(), nullptr, L"Button", nullptr); }
  std::wstring Caption() const { return TextOf(Window()); }

  // Steps of the user.
  User::Step WaitForCaption(const std::wstring& caption) {
    return [this, caption] { return Caption() == caption; };
  }
  User::Step WaitForFinish(const std::wstring& caption) {
    return [this, caption] {
      return Caption() == caption && TextOf(Button1()) == kCloseButtonCaption;
    };
  }
  User::Step PressButton1() {
    return [this] {
      PostMessageW(Button1(), BM_CLICK, 0, 0);
      return true;
    };
  }
  User::Step Answer(int button) {
    return [button] {
      HWND box = AbortQuestion();
      if (!box) return false;
      PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
      return true;
    };
  }

  // An action that waits, as a step's waiting loop does, until the run is aborted or `release`
  // is set.
  static Action Waiting(bool& release, bool& ran) {
    return [&release, &ran](RunLog& log) {
      ran = true;
      while (!release && !log.PausePoint()) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        log.ProcessMessages();
      }
    };
  }

  std::vector<std::wstring> reports_;
  ui::Form main_;
  ui::ImageList images_;
  std::vector<Action> actions_;
  std::vector<ActionParams> params_;
  std::unique_ptr<TForm8> form_;
  std::unique_ptr<User> user_;
};

TEST_F(ExecutionWindowTest, LogShowsTheLevelsWithTheirPicturesAndMarksEarlierLinesDone) {
  std::vector<Shown> duringRun;
  bool mainShownDuringRun = true;
  const int result = Run(
      {[&](RunLog& log) {
        mainShownDuringRun = IsWindowVisible(main_.Handle()) != FALSE;
        log.AddStepLine(0, L"Запуск конфигуратора", kImageOneCConfigurator);
        log.AddStepLine(1, L"Сохранение данных");
        log.AddStepLine(2, L"Ожидание окна");
        log.AddStepLine(2, L"Выбор команды", 5);
        log.ReportFailure(1, L"Файл не найден", false);
        log.AddStepLine(1, L"Закрытие");
        log.AddStepLine(7, L"Не тот уровень");
        duringRun = ReadLog(Tree());
      }},
      [&] {
        return std::vector<User::Step>{WaitForFinish(kFinished), PressButton1()};
      },
      /*single=*/true);

  EXPECT_EQ(result, ui::kModalCancel);
  EXPECT_FALSE(mainShownDuringRun);
  EXPECT_TRUE(IsWindowVisible(main_.Handle()));
  EXPECT_EQ(duringRun, (std::vector<Shown>{
                           {0, L"Запуск конфигуратора", 17, false},
                           {1, L"Сохранение данных", 24, true},
                           {2, L"Ожидание окна", 25, true},
                           {2, L"Выбор команды", 5, true},
                           {1, L"Файл не найден", 28, true},
                           {1, L"Закрытие", 24, false},
                       }));
  EXPECT_EQ(ReadLog(Tree()), (std::vector<Shown>{
                                 {0, L"Запуск конфигуратора", 17, true},
                                 {1, L"Сохранение данных", 24, true},
                                 {2, L"Ожидание окна", 25, true},
                                 {2, L"Выбор команды", 5, true},
                                 {1, L"Файл не найден", 28, true},
                                 {1, L"Закрытие", 24, true},
                                 {0, kRunFinishedLine, 26, false},
                             }));
  const HTREEITEM action = TreeView_GetRoot(Tree());
  const HTREEITEM step = TreeView_GetChild(Tree(), action);
  EXPECT_TRUE(TreeView_GetItemState(Tree(), action, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_TRUE(TreeView_GetItemState(Tree(), step, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_TRUE(reports_.empty());
}

// The abort question, asked in each of the three ways, answered No (the run goes on to its end)
// or Yes (the run stops; only the button and Esc leave a line, the close box closes the window).
TEST_F(ExecutionWindowTest, AbortQuestionByButtonEscAndCloseBox) {
  enum class Way { Button1, Esc, CloseBox };
  struct Case {
    const char* name;
    Way way;
    bool yes;
  };
  for (const Case& c :
       {Case{"button, no", Way::Button1, false}, Case{"button, yes", Way::Button1, true},
        Case{"Esc, no", Way::Esc, false}, Case{"Esc, yes", Way::Esc, true},
        Case{"close box, no", Way::CloseBox, false}, Case{"close box, yes", Way::CloseBox, true}}) {
    SCOPED_TRACE(c.name);
    bool release = false, ran = false, secondRan = false;
    std::wstring question;
    auto ask = [&] {
      return [this, way = c.way] {
        switch (way) {
          case Way::Button1:
            PostMessageW(Button1(), BM_CLICK, 0, 0);
            break;
          case Way::Esc:
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
            PostMessageW(GetFocus(), WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001u));
            break;
          case Way::CloseBox:
            PostMessageW(Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
        return true;
      };
    };
    auto steps = [&] {
      std::vector<User::Step> s{
          [&] { return ran; },
          ask(),
          [&] {
            HWND box = AbortQuestion();
            // The first of two actions: the counter shows 1/2.
            if (!box || Caption() != kCaption + L" 1/2 [ПАУЗА]") return false;
            question = QuestionText(box);
            return true;
          },
          Answer(c.yes ? IDYES : IDNO),
      };
      if (!c.yes) {
        s.push_back(WaitForCaption(kCaption));
        s.push_back([&] { return release = true; });
      }
      if (!(c.yes && c.way == Way::CloseBox)) {
        s.push_back(WaitForFinish(c.yes ? kAborted : kFinished));
        s.push_back(ask());  // after the run the same way closes the window
      }
      return s;
    };
    const int result = Run({Waiting(release, ran), [&](RunLog&) { secondRan = true; }}, steps);

    EXPECT_EQ(result, ui::kModalCancel);
    EXPECT_EQ(question, kAbortQuestionText);
    EXPECT_EQ(secondRan, !c.yes);
    std::vector<Shown> log = ReadLog(Tree());
    std::vector<Shown> expected;
    if (!c.yes) expected = {{0, kRunFinishedLine, 26, false}};
    if (c.yes && c.way != Way::CloseBox) expected = {{0, kRunAbortedByUserLine, 29, false}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(TheRunControl().State(), c.yes ? RunState::Aborted : RunState::Finished);
    EXPECT_TRUE(IsWindowVisible(main_.Handle()));
  }
}

TEST_F(ExecutionWindowTest, CaptionCountsTheActionsOfAListPausedAndAbortedInTheSecond) {
  bool release = false;
  bool ran[5] = {};
  auto record = [&](int i) { return [&ran, i](RunLog&) { ran[i] = true; }; };
  const int result =
      Run({record(0), Waiting(release, ran[1]), record(2), record(3), record(4)}, [&] {
        return std::vector<User::Step>{
            [&] { return ran[1]; },
            PressButton1(),
            WaitForCaption(kCaption + L" 2/5 [ПАУЗА]"),
            Answer(IDNO),
            WaitForCaption(kCaption),
            PressButton1(),
            WaitForCaption(kCaption + L" 2/5 [ПАУЗА]"),
            Answer(IDYES),
            // The number goes up after every action, the aborted one too.
            WaitForFinish(kCaption + L" 3/5 [ПРЕРВАНО]"),
            PressButton1(),
        };
      });
  EXPECT_EQ(result, ui::kModalCancel);
  EXPECT_EQ(std::vector<bool>(std::begin(ran), std::end(ran)),
            (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(ReadLog(Tree()), (std::vector<Shown>{{0, kRunAbortedByUserLine, 29, false}}));
}

TEST_F(ExecutionWindowTest, FatalFailureEndsTheRunAndTheNextActionDoesNotRun) {
  std::wstring buttonAfterFailure;
  bool passedPausePoint = false, secondRan = false;
  Run({[&](RunLog& log) {
         log.AddStepLine(0, L"Копирование файлов");
         log.ReportFailure(1, L"Нет доступа к папке", true);
         buttonAfterFailure = TextOf(Button1());
         if (log.PausePoint()) return;
         passedPausePoint = true;
       },
       [&](RunLog&) { secondRan = true; }},
      [&] {
        return std::vector<User::Step>{WaitForFinish(kAborted), PressButton1()};
      });
  EXPECT_EQ(buttonAfterFailure, kCloseButtonCaption);
  EXPECT_FALSE(passedPausePoint);
  EXPECT_FALSE(secondRan);
  EXPECT_EQ(ReadLog(Tree()), (std::vector<Shown>{
                                 {0, L"Копирование файлов", -1, true},
                                 {1, L"Нет доступа к папке", 28, true},
                                 {0, kRunAbortedByErrorsLine, 29, false},
                             }));
}

// After a fatal failure the action goes on to its next pause point; a close meanwhile asks
// nothing and takes effect once the action has returned.
TEST_F(ExecutionWindowTest, CloseAfterAFatalFailureWaitsForTheActionWithoutAsking) {
  for (bool byCloseBox : {false, true}) {
    SCOPED_TRACE(byCloseBox ? "close box" : "button");
    bool failed = false, release = false, returned = false;
    const int result = Run(
        {[&](RunLog& log) {
          log.ReportFailure(1, L"Конфигуратор не найден", true);
          failed = true;
          while (!release) {  // on its way to the next pause point
            MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            log.ProcessMessages();
          }
          returned = true;
        }},
        [&] {
          return std::vector<User::Step>{
              [&] { return failed; },
              [&, byCloseBox] {
                if (byCloseBox)
                  PostMessageW(Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
                else
                  PostMessageW(Button1(), BM_CLICK, 0, 0);
                return true;
              },
              [&] {
                // Once the close has been taken in, the action may return.
                MSG msg;
                if (PeekMessageW(&msg, nullptr, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_NOREMOVE) ||
                    PeekMessageW(&msg, nullptr, BM_CLICK, BM_CLICK, PM_NOREMOVE) || AbortQuestion())
                  return false;
                return release = true;
              }};
        });
    EXPECT_EQ(result, ui::kModalCancel);
    EXPECT_TRUE(returned);
  }
}

TEST_F(ExecutionWindowTest, ErrorOutOfAnActionIsReportedAndEndsTheRun) {
  bool secondRan = false;
  Run({[](RunLog& log) {
         log.AddStepLine(0, L"Копирование файлов");
         throw Error(L"Не удалось прочитать файл \"C:\\Базы\\1Cv7.MD\"");
       },
       [&](RunLog&) { secondRan = true; }},
      [&] {
        // The failed action never returned, so the caption still counts it (1/2).
        return std::vector<User::Step>{[this] {
                                         return TheRunControl().State() == RunState::Aborted &&
                                                TextOf(Button1()) == kCloseButtonCaption;
                                       },
                                       PressButton1()};
      });
  EXPECT_FALSE(secondRan);
  EXPECT_EQ(reports_,
            std::vector<std::wstring>{L"Не удалось прочитать файл \"C:\\Базы\\1Cv7.MD\""});
  EXPECT_EQ(ReadLog(Tree()), (std::vector<Shown>{
                                 {0, L"Копирование файлов", -1, true},
                                 {0, kRunAbortedByErrorsLine, 29, false},
                             }));
}

// The progress display is painted into the status bar as soon as a step changes it, and erased.
TEST_F(ExecutionWindowTest, ProgressIsPaintedIntoTheStatusBarAtOnce) {
  struct Pixels {
    COLORREF left, right;  // at a quarter and at three quarters of the display's width
  };
  auto sample = [this] {
    HWND bar = FindWindowExW(Window(), nullptr, STATUSCLASSNAMEW, nullptr);
    RECT panel{}, client{};
    SendMessageW(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&panel));
    GetClientRect(bar, &client);
    const int y = (client.bottom + ui::Scale(2)) / 2;
    HDC dc = GetDC(bar);
    Pixels pixels{GetPixel(dc, panel.right / 4, y), GetPixel(dc, panel.right * 3 / 4, y)};
    ReleaseDC(bar, dc);
    return pixels;
  };
  Pixels painted{}, erased{};
  Run({[&](RunLog& log) {
        log.SetStatusText(L"1Cv7.DD");
        log.SetProgress(5, 10);
        painted = sample();
        log.EraseProgress();
        erased = sample();
      }},
      [&] {
        return std::vector<User::Step>{WaitForFinish(kFinished), PressButton1()};
      });
  const COLORREF bar = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(painted.left, bar);
  EXPECT_EQ(painted.right, face);
  EXPECT_EQ(erased.left, face);
  EXPECT_EQ(erased.right, face);
}

// While the run goes on, the log keeps its lines open and gives the focus back to the button;
// afterwards the user may fold it.
TEST_F(ExecutionWindowTest, LogCannotBeCollapsedOrFocusedWhileTheRunGoesOn) {
  auto collapseByKey = [this] {
    const HTREEITEM action = TreeView_GetRoot(Tree());
    TreeView_SelectItem(Tree(), action);
    SendMessageW(Tree(), WM_KEYDOWN, VK_LEFT, 1);
    return (TreeView_GetItemState(Tree(), action, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  };
  bool expandedDuringRun = false, expandedAfterRun = true;
  HWND focusDuringRun = nullptr;
  Run({[&](RunLog& log) {
        log.AddStepLine(0, L"Запуск приложения");
        log.AddStepLine(1, L"Ожидание окончания");
        expandedDuringRun = collapseByKey();
        SetFocus(Tree());
        focusDuringRun = GetFocus();
      }},
      [&] {
        return std::vector<User::Step>{WaitForFinish(kFinished),
                                       [&] {
                                         expandedAfterRun = collapseByKey();
                                         return true;
                                       },
                                       PressButton1()};
      });
  EXPECT_TRUE(expandedDuringRun);
  EXPECT_EQ(focusDuringRun, Button1());
  EXPECT_FALSE(expandedAfterRun);
}

}  // namespace
}  // namespace vedaris
