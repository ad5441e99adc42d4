// The window's behaviour through a view in memory: start-up and shutdown with the
// environment variable and the settings file, the help list, file selection and the
// conversion run with its progress, completion and error reports.
#include "window/form1.h"
#include "window/form1_controls.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "fake_view.h"
#include "files/run.h"
#include "formats/raw_file.h"
#include "jobtool/job_description.h"
#include "window/help_text.h"
#include "window/settings_file.h"

#include "testing/file_text.h"
#include "testing/scratch_dir.h"

namespace polnex::shell {
namespace {

namespace fs = std::filesystem;
using testing::FakeView;

using polnex::testing::ReadText;
using polnex::testing::ScratchDir;
using polnex::testing::WriteText;

// Counts line feeds, so a CR LF pair counts once and an unfinished last line not at all. The
// completion tests compare it with the record counts in the message.
long LineCount(const std::string& path) {
  const std::string text = ReadText(path);
  return std::count(text.begin(), text.end(), '\n');
}

// Builds an environment in which just the install variable has a value. The lambda keeps its own
// copy, so it may outlive the argument. An empty value stands for a variable that is not set.
Form1::Environment InstallDirIs(std::string value) {
  return [value](const std::string& name) {
    return name == kInstallDirVariable ? value : std::string();
  };
}

// Shared by the window and the direct conversion run, so that their outputs can be compared byte
// for byte even where they hold a date or time.
const FixedClock kClock(LocalTime{2026, 3, 14, 9, 30, 0});

// Compared as a whole, so the two blanks after the first sentence count.
constexpr const char* kNoVariable =
    "The POLNEX environment variable is not set.  The variable should be "
    "KYNE_POLNEX_DIR={install path}";

// ---------------------------------------------------------------------------------
// Start-up and shutdown

TEST(Form1Load, InstallDirWithAndWithoutTrailingSeparatorUsesTheSameSettingsFile) {
  ScratchDir install;
  const std::string with = install.Dir();
  // Dir() ends in a separator; cutting the last character gives the other spelling a user may put
  // in the variable. Both must lead to one install folder, spelt with the separator.
  const std::string without = with.substr(0, with.size() - 1);
  for (const std::string& value : {with, without}) {
    SCOPED_TRACE(value);
    // Written again for each spelling, since the unload at the end of a round writes this file.
    WriteText(install / "polnex.ini", "/jobs/\r\n/opt/comm/\r\nserver.pvx\r\n");
    FakeView view;
    Form1 form(view, InstallDirIs(value), &kClock);
    form.Form_Load();
    EXPECT_EQ(form.State().InstallDir, with);
    EXPECT_EQ(form.SettingsPath(), with + "polnex.ini");
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.texts[ControlId::file1], "/jobs/");
    EXPECT_EQ(view.page, 1);
    EXPECT_EQ(view.marked_tab, 1);
    EXPECT_EQ(view.focus, ControlId::GetFile);  // the first control of the tab order

    // No file chosen in this session: line 1 keeps the folder read at start-up.
    form.Form_Unload();
    EXPECT_EQ(ReadText(with + "polnex.ini"), "/jobs/\r\n/opt/comm/\r\nserver.pvx\r\n");
  }
}

TEST(Form1Load, MissingVariableIsReportedAndTheRootDirectoryIsUsed) {
  FakeView view;
  Form1 form(view, InstallDirIs(""), &kClock);
  form.Form_Load();
  // The list may go on with a report about the root folder's settings file, so just its first
  // entry is compared, after making sure there is one.
  ASSERT_FALSE(view.messages.empty());
  EXPECT_EQ(view.messages[0], kNoVariable);
  EXPECT_EQ(form.State().InstallDir, "/");
  EXPECT_EQ(form.SettingsPath(), "/polnex.ini");
  // Start-up still finishes.
  EXPECT_EQ(view.page, 1);
  EXPECT_EQ(view.lists[ControlId::HelpText1].size(), kHelpLineCount);
}

TEST(Form1Load, ReadsTheProcessEnvironment) {
  ScratchDir install;
  WriteText(install / "polnex.ini", "/jobs/\r\n/opt/comm/\r\nserver.pvx\r\n");

  // The other tests hand the form a lookup function of their own. Here it is built from the view
  // alone, so it has to ask the process, and the variable must really be set and later removed.
  ASSERT_EQ(setenv(kInstallDirVariable, (install / "").c_str(), 1), 0);
  {
    FakeView view;
    Form1 form(view);
    form.Form_Load();
    EXPECT_EQ(form.State().InstallDir, install.Dir());
    EXPECT_TRUE(view.messages.empty());
  }
  // The second form must see the variable gone: this shows that the value is looked up by each
  // form and not kept from the first.
  ASSERT_EQ(unsetenv(kInstallDirVariable), 0);
  {
    FakeView view;
    Form1 form(view);
    form.Form_Load();
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages[0], kNoVariable);
    EXPECT_EQ(form.State().InstallDir, "/");
  }
}

TEST(Form1Settings, RoundTripKeepsLines2And3AndTakesLine1FromTheLastSelection) {
  ScratchDir install;
  WriteText(install / "polnex.ini", "/old/project/\r\n/opt/comm, v2/\r\nserver.pvx\r\n");
  FakeView view;
  Form1 form(view, InstallDirIs(install.Dir()), &kClock);
  form.Form_Load();
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(view.texts[ControlId::file1], "/old/project/");
  EXPECT_EQ(form.State().CommDir, "/opt/comm, v2/");  // a comma survives
  EXPECT_EQ(form.State().CommSettingsName, "server.pvx");

  // The folder name holds a comma and a blank, which a reader that splits the line at commas would
  // cut short.
  const std::string last = install.Dir("new, jobs");
  view.dialog_answers = {install.Dir("first") + "SR11.hvd", last + "SR12-A.hvd"};
  form.GetFile_Click();
  form.GetFile_Click();
  form.Form_Unload();
  EXPECT_EQ(ReadText(install / "polnex.ini"), last + "\r\n/opt/comm, v2/\r\nserver.pvx\r\n");

  // And the next start reads back what was written.
  FakeView next_view;
  Form1 next(next_view, InstallDirIs(install.Dir()), &kClock);
  next.Form_Load();
  EXPECT_EQ(next_view.texts[ControlId::file1], last);
  EXPECT_EQ(next.State().CommDir, "/opt/comm, v2/");
}

TEST(Form1Settings, LinesAreReadWholeWithOnePairOfQuotesDropped) {
  struct Case {
    const char* content;
    std::array<std::string, 3> lines;
    int lines_read;
  };
  // At most one enclosing pair of quotes goes: \"\"x\"\" keeps its inner pair, and a lone quote
  // stays because it has no partner. Blanks at the ends are part of the value. The count tells an
  // empty line from an absent one: three bare line ends give 3, while a file that stops after its
  // second line gives 2 and an empty third value.
  const Case cases[] = {
      {"/a/\r\n/b/\r\nc.pvx\r\n", {"/a/", "/b/", "c.pvx"}, 3},
      {"\"/a,b/\"\r\n\"/c/\"\r\nd, e\r\n", {"/a,b/", "/c/", "d, e"}, 3},
      {"/a/\n/b/\nc.pvx\n", {"/a/", "/b/", "c.pvx"}, 3},
      {"/a/\r\n/b/\r\nc.pvx", {"/a/", "/b/", "c.pvx"}, 3},
      {"\"\r\n\"\"x\"\"\r\n  c  \r\n", {"\"", "\"x\"", "  c  "}, 3},
      {"\r\n\r\n\r\n", {"", "", ""}, 3},
      {"/a/\r\n/b/\r\n", {"/a/", "/b/", ""}, 2},
      {"", {"", "", ""}, 0},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    WriteText(dir / "polnex.ini", c.content);
    const Settings settings = ReadSettingsFile(dir / "polnex.ini");
    EXPECT_EQ(settings.lines, c.lines);
    EXPECT_EQ(settings.lines_read, c.lines_read);
  }
}

TEST(Form1Settings, MissingFileIsReportedStartUpFinishesAndShutdownNeverCreatesIt) {
  // Also with the variable empty: the root folder's settings file is not made either.
  for (const bool variable_set : {true, false}) {
    SCOPED_TRACE(variable_set);
    ScratchDir install;
    FakeView view;
    Form1 form(view, InstallDirIs(variable_set ? install.Dir() : ""), &kClock);
    form.Form_Load();
    const std::string path = form.SettingsPath();
    ASSERT_FALSE(view.messages.empty());
    // The last message is taken because, with the variable empty, the report about the variable
    // comes first. The path is the form's own, so one text serves the install folder and the root
    // folder.
    EXPECT_EQ(view.messages.back().rfind("Cannot read the settings file \"" + path +
                                             "\": the file does not exist (error 2). It must "
                                             "hold three lines",
                                         0),
              0u)
        << view.messages.back();
    EXPECT_EQ(view.texts[ControlId::file1], "");
    EXPECT_EQ(view.page, 1);
    EXPECT_EQ(view.lists[ControlId::HelpText1].size(), kHelpLineCount);

    // With a job chosen there is a new folder to save, so the unload has a reason to write; the
    // absent file must still not appear, and closing must not be held up.
    view.dialog_answers = {install / "SR12-A.hvd"};
    form.GetFile_Click();
    EXPECT_TRUE(form.Form_QueryUnload());
    EXPECT_FALSE(fs::exists(path));
    // The next start says so again.
    FakeView next_view;
    Form1 next(next_view, InstallDirIs(variable_set ? install.Dir() : ""), &kClock);
    next.Form_Load();
    EXPECT_EQ(next_view.messages.back(), view.messages.back());
  }
}

TEST(Form1Settings, ShortFileIsReportedAndKeepsTheValuesItHolds) {
  ScratchDir install;
  // The line end after the second line starts no third one, so this counts as 2 lines: both values
  // are used and the third stays empty.
  WriteText(install / "polnex.ini", "/p/\r\n/opt/comm/\r\n");
  FakeView view;
  Form1 form(view, InstallDirIs(install.Dir()), &kClock);
  form.Form_Load();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].rfind("The settings file \"" + (install / "polnex.ini") +
                                       "\" holds only 2 lines. It must hold three lines",
                                   0),
            0u)
      << view.messages[0];
  EXPECT_EQ(view.texts[ControlId::file1], "/p/");
  EXPECT_EQ(form.State().CommDir, "/opt/comm/");
  EXPECT_EQ(form.State().CommSettingsName, "");
  EXPECT_EQ(view.lists[ControlId::HelpText1].size(), kHelpLineCount);

  // Left as it is, so the next start reports it again.
  form.Form_Unload();
  EXPECT_EQ(ReadText(install / "polnex.ini"), "/p/\r\n/opt/comm/\r\n");
}

TEST(Form1Settings, UnwritableSettingsFileIsReportedAtShutdownOnce) {
  ScratchDir install;
  WriteText(install / "polnex.ini", "/p/\r\n/opt/comm/\r\nserver.pvx\r\n");
  FakeView view;
  Form1 form(view, InstallDirIs(install.Dir()), &kClock);
  form.Form_Load();
  ASSERT_TRUE(view.messages.empty());
  // Something else takes the file's place while the window is open.
  fs::remove(install / "polnex.ini");
  // A folder under the file's name makes the write fail for root too, whom permission bits would
  // not stop.
  fs::create_directory(install / "polnex.ini");
  // A failed save is reported but does not keep the window open: the answer is still true.
  EXPECT_TRUE(form.Form_QueryUnload());
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].rfind("Cannot write \"" + (install / "polnex.ini") + "\": ", 0), 0u)
      << view.messages[0];
  // The unload that follows the query must not try the save again and repeat the message.
  form.Form_Unload();
  EXPECT_EQ(view.messages.size(), 1u);
}

// ---------------------------------------------------------------------------------
// Help text

// Every help entry is a line of the Help page's list, in order and as written (blank
// entries and leading blanks included), and the Help tab shows that page.
TEST(Form1Help, StartUpFillsTheHelpListWithEveryEntryInOrderAndItsTabShowsIt) {
  ScratchDir install;
  // Three empty lines are a complete settings file, so start-up has nothing to report here.
  WriteText(install / "polnex.ini", "\r\n\r\n\r\n");
  FakeView view;
  Form1 form(view, InstallDirIs(install.Dir()), &kClock);
  form.Form_Load();
  const auto& entries = HelpLines();
  const std::vector<std::string> expected(entries.begin(), entries.end());
  EXPECT_EQ(view.lists[ControlId::HelpText1], expected);
  // A line end or a tab inside an entry would upset the rule of one entry to one line of the list.
  for (const std::string& entry : expected) {
    EXPECT_EQ(entry.find_first_of("\r\n\t"), std::string::npos) << "not one list line: " << entry;
  }

  // The control table must place the list inside the frame of page 3; filling the list alone would
  // not make it appear under the Help tab.
  EXPECT_EQ(Entry(ControlId::HelpText1).container, PageFrame(3));
  form.TabStrip1_Click(3);
  EXPECT_EQ(view.page, 3);
  // Coming back to the page shows the same list, not a second copy.
  form.TabStrip1_Click(1);
  form.TabStrip1_Click(3);
  EXPECT_EQ(view.page, 3);
  EXPECT_EQ(view.lists[ControlId::HelpText1], expected);
}

TEST(Form1Help, AuthorAndVersionHistoryEntriesHaveTheirForm) {
  const auto& lines = HelpLines();
  const std::string by = "Pavlux for Microsoft Windows version 0.80 by ";
  // The entries are addressed by their index from 0, so a line added or removed above them in the
  // help text shifts what these checks read.
  ASSERT_EQ(lines[29].substr(0, by.size()), by);
  EXPECT_GT(lines[29].size(), by.size());  // the author's first name follows
  const std::string rest = " is distributed with this program.  This is a ";
  // Must come before the subtraction below: the sizes are unsigned, and a shorter line would wrap
  // around to a huge start position. The strict comparison also asks for some text before the
  // fixed ending.
  ASSERT_GT(lines[30].size(), rest.size());
  EXPECT_EQ(lines[30].substr(lines[30].size() - rest.size()), rest);

  // Seventeen entries: release lines "number - text", continuation lines indented by
  // eight blanks.
  const std::regex release(R"(^[0-9][0-9x.]*(, [0-9][0-9x.]*)? - \S.*)");
  const std::regex continuation(R"(^ {8}\S.*)");
  // Indexes 54 to 70 are the seventeen entries. A failure prints i + 1, the line number counted
  // from 1.
  for (std::size_t i = 54; i < 71; ++i) {
    const std::string line(lines[i]);
    EXPECT_TRUE(std::regex_match(line, release) || std::regex_match(line, continuation))
        << i + 1 << ": " << line;
  }
  EXPECT_EQ(std::string(lines[54]).rfind("1.x - ", 0), 0u);
  EXPECT_EQ(std::string(lines[70]).rfind("4.2.4 - ", 0), 0u);
}

// ---------------------------------------------------------------------------------
// File selection

TEST(Form1GetFile, DerivesTheJobFromTheChosenName) {
  struct Case {
    const char* chosen;
    const char* stem;
    const char* project_dir;
    const char* base_name;
    const char* suffix;
  };
  // The run suffix is the base name from its last hyphen on, hyphen included: "A-B-C" gives "-C"
  // and "SR12-" gives "-". A name without a hyphen gives "-99". The extension is cut at the last
  // dot of the file name, so a dot in a folder name does not count.
  const Case cases[] = {
      {"/jobs/SR12-A.hvd", "/jobs/SR12-A", "/jobs/", "SR12-A", "-A"},
      {"/jobs/SR12.hvd", "/jobs/SR12", "/jobs/", "SR12", "-99"},
      {"/jobs/A-B-C.hvd", "/jobs/A-B-C", "/jobs/", "A-B-C", "-C"},
      {"/jobs/SR12-.hvd", "/jobs/SR12-", "/jobs/", "SR12-", "-"},
      {"/jobs/SR12-A", "/jobs/SR12-A", "/jobs/", "SR12-A", "-A"},       // no extension
      {"/jobs/SR12.A.hvd", "/jobs/SR12.A", "/jobs/", "SR12.A", "-99"},  // the last dot counts
      {"/jobs/SR12-A.txt", "/jobs/SR12-A", "/jobs/", "SR12-A", "-A"},   // any extension
      // The run suffix comes from the file's own name, never from a folder's.
      {"/JOB-2/SURVEY.hvd", "/JOB-2/SURVEY", "/JOB-2/", "SURVEY", "-99"},
      {"/jobs.v2/SURVEY", "/jobs.v2/SURVEY", "/jobs.v2/", "SURVEY", "-99"},
  };
  // The folders exist: the dialog takes no name in a folder that does not.
  ScratchDir root;
  for (const char* folder : {"jobs", "JOB-2", "jobs.v2"}) root.Dir(folder);
  const std::string top = root / "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    FakeView view;
    Form1 form(view, InstallDirIs("/x/"), &kClock);
    // A suffix typed before the selection must give way to the one derived from the chosen name.
    view.texts[ControlId::Suffix1] = "-TYPED";
    // The added 1 skips the leading slash of the table's path, because top already ends in one.
    const std::string chosen = top + (c.chosen + 1);
    view.dialog_answers = {chosen};
    form.GetFile_Click();
    const Job& job = form.State().job;
    EXPECT_EQ(view.texts[ControlId::file1], chosen);
    EXPECT_EQ(view.texts[ControlId::Suffix1], c.suffix);
    EXPECT_EQ(job.FileStem, top + (c.stem + 1));
    EXPECT_EQ(job.ProjectDir, top + (c.project_dir + 1));
    EXPECT_EQ(job.BaseName, c.base_name);
    const std::string stem = top + (c.stem + 1);
    // The extensions have a fixed case whatever was chosen: "SR12-A.hvd" leads to "SR12-A.HVD". On
    // a file system that tells case apart these are different files.
    EXPECT_EQ(job.HvdPath, stem + ".HVD");
    EXPECT_EQ(job.CtxPath, stem + ".CTX");
    EXPECT_EQ(job.RtxPath, stem + ".RTX");
    EXPECT_EQ(job.TrvPath, stem + ".TRV");
    EXPECT_EQ(job.ObsPath, stem + ".obs");
    EXPECT_EQ(job.PfPath, stem + ".pf");
  }
}

TEST(Form1GetFile, ARunSuffixFromAFileNameIsWindows1252LikeTheOutputs) {
  ScratchDir jobs;
  FakeView view;
  Form1 form(view, InstallDirIs("/x/"), &kClock);
  // The path is UTF-8 and the suffix box holds one byte a letter: C3 89 becomes C9, while D0 96
  // has no place in the code page and becomes a question mark.
  view.dialog_answers = {jobs / "SR12-\xC3\x89.hvd", jobs / "SR12-\xD0\x96.hvd"};  // É, then Ж
  form.GetFile_Click();
  EXPECT_EQ(view.texts[ControlId::Suffix1], "-\xC9");
  form.GetFile_Click();
  EXPECT_EQ(view.texts[ControlId::Suffix1], "-?");               // a letter the code page lacks
  EXPECT_EQ(form.State().job.FileStem, jobs / "SR12-\xD0\x96");  // the path stays as it is
}

TEST(Form1GetFile, DialogGetsTheFiltersTheFileNameBoxAndTheLastName) {
  ScratchDir jobs;
  FakeView view;
  Form1 form(view, InstallDirIs("/x/"), &kClock);
  view.texts[ControlId::file1] = jobs.Dir();
  // The empty second answer is a cancel. The second click is there to record what the dialog is
  // offered once a file has been chosen.
  view.dialog_answers = {jobs / "SR12-A.hvd", std::nullopt};
  form.GetFile_Click();
  form.GetFile_Click();
  ASSERT_EQ(view.requests.size(), 2u);

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"All Files (*.*)", "*.*"},
      {"SA Files (*.hvd)", "*.hvd"},
      {"ASCII Points Files (*.asc)", "*.asc"},
      {"Points Files (*.pts)", "*.pts"},
      {"NEZ Points Files (*.nez)", "*.nez"},
      {"Text Points Files (*.txt)", "*.txt"},
      {"XYZ Points Files (*.xyz)", "*.xyz"},
  };
  const OpenDialogRequest& first = view.requests[0];
  ASSERT_EQ(first.filters.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(first.filters[i].description, expected[i].first);
    EXPECT_EQ(first.filters[i].pattern, expected[i].second);
  }
  // Filters count from 1, so 2 is the *.hvd entry.
  EXPECT_EQ(first.selected_filter, 2);
  EXPECT_EQ(first.initial_dir, jobs.Dir());
  EXPECT_EQ(first.initial_name, "file.hvd");

  // The content of the file name box is passed on as it stands, so after a selection the initial
  // folder is the full name of the chosen file and not its folder.
  EXPECT_EQ(view.requests[1].initial_dir, jobs / "SR12-A.hvd");
  EXPECT_EQ(view.requests[1].initial_name, "SR12-A.hvd");
}

TEST(Form1GetFile, TakesTheFieldCodesAtTheMomentOfSelection) {
  FakeView view;
  Form1 form(view, InstallDirIs("/x/"), &kClock);
  // The codes are set before the click because the selection itself copies them into the window's
  // state.
  view.texts[ControlId::CommentCode1] = ";";
  view.texts[ControlId::Curvecode1] = "#";
  view.dialog_answers = {"SR12-A.hvd"};  // in the current folder
  form.GetFile_Click();
  EXPECT_EQ(form.State().CommentDelim, ";");
  EXPECT_EQ(form.State().CurveCode, "#");
}

TEST(Form1GetFile, CancelChangesNothing) {
  ScratchDir jobs;
  FakeView view;
  Form1 form(view, InstallDirIs("/x/"), &kClock);
  view.dialog_answers = {jobs / "SR12-A.hvd", std::nullopt};
  form.GetFile_Click();
  // Typed after the selection, so a cancelled dialog that still ran the selection steps would
  // show: the suffix would go back to "-A" and the comment code would become a semicolon.
  view.texts[ControlId::Suffix1] = "-TYPED";
  view.texts[ControlId::CommentCode1] = ";";
  // A copy, not a reference: it has to keep the old values while the form goes on.
  const WindowState before = form.State();

  form.GetFile_Click();
  EXPECT_EQ(view.texts[ControlId::file1], jobs / "SR12-A.hvd");
  EXPECT_EQ(view.texts[ControlId::Suffix1], "-TYPED");
  EXPECT_EQ(form.State().job.FileStem, before.job.FileStem);
  EXPECT_EQ(form.State().job.PfPath, before.job.PfPath);
  EXPECT_EQ(form.State().CommentDelim, before.CommentDelim);
  EXPECT_EQ(form.State().ChosenName, before.ChosenName);

  // A cancel before any selection leaves the window without a job.
  FakeView fresh_view;
  // This view has no answers prepared, so its dialog counts as cancelled at once.
  Form1 fresh(fresh_view, InstallDirIs("/x/"), &kClock);
  fresh.GetFile_Click();
  EXPECT_EQ(fresh.State().job.PfPath, "");
  EXPECT_EQ(fresh_view.texts[ControlId::file1], "");
}

TEST(Form1GetFile, TheDialogRefusesWhatCannotNameAJob) {
  ScratchDir jobs;
  fs::create_directory(jobs / "sub");
  struct Case {
    std::string chosen;
    std::string refusal;  // empty: taken
  };
  // A name is refused for a wildcard, for a folder that does not exist, or for being a folder
  // itself. A file that does not exist yet is accepted, as long as its folder does.
  const Case cases[] = {
      {jobs / "*", "\"*\" is a pattern, not a file name. Type the name of the job's raw file."},
      {jobs / "SR1?.hvd",
       "\"SR1?.hvd\" is a pattern, not a file name. Type the name of the job's raw file."},
      {jobs / "no-such-folder/SR12-A.hvd",
       "The folder \"" + jobs.Dir() +
           "no-such-folder/\" does not exist. Choose an existing folder for the job."},
      {jobs / "sub", "\"" + (jobs / "sub") +
                         "\" is a folder. Choose or type the name of the job's raw file in it."},
      {jobs.Dir(),
       "\"" + jobs.Dir() + "\" is a folder. Choose or type the name of the job's raw file in it."},
      {jobs / "SR12-A.hvd", ""},  // a new name in an existing folder: the download writes it
      {jobs / "sub/SR12-A.HVD", ""},
      {"SR12-A.hvd", ""},  // the current folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(Form1::JobNameRefusal(c.chosen), c.refusal);
  }

  // The dialog turns the name down and stays open; the next name is taken.
  for (const bool dialog_refuses : {true, false}) {
    // A refusal can happen in two places. The dialog may turn the name down while it is open,
    // which makes one request, or it hands the name over and the window opens it again, which
    // makes two. The user sees the same single message either way.
    SCOPED_TRACE(dialog_refuses);
    FakeView view;
    view.dialog_refuses = dialog_refuses;  // else the window itself asks again
    Form1 form(view, InstallDirIs("/x/"), &kClock);
    view.dialog_answers = {jobs / "*", jobs / "SR12-A.hvd"};
    form.GetFile_Click();
    EXPECT_EQ(view.messages, std::vector<std::string>{cases[0].refusal});
    EXPECT_EQ(form.State().job.FileStem, jobs / "SR12-A");
    EXPECT_EQ(view.requests.size(), dialog_refuses ? 1u : 2u);
  }
}

TEST(Form1GetFile, AJobFileDroppedOnTheWindowIsChosenAsInTheDialog) {
  ScratchDir jobs;
  FakeView view;
  Form1 form(view, InstallDirIs("/x/"), &kClock);
  // Dropping is stricter than the dialog, which takes a name with another extension: here the .hvd
  // extension is required, and after it the folder is checked as for the dialog.
  form.Form_DragDrop(jobs / "notes.txt");
  form.Form_DragDrop(jobs / "gone/SR12-B.hvd");
  EXPECT_EQ(view.messages, (std::vector<std::string>{"\"" + (jobs / "notes.txt") +
                                                         "\" is not a raw observation file (.hvd).",
                                                     "The folder \"" + jobs.Dir() +
                                                         "gone/\" does not exist. Choose an "
                                                         "existing folder for the job."}));
  EXPECT_EQ(form.State().job.PfPath, "");

  form.Form_DragDrop(jobs / "SR12-A.HVD");
  EXPECT_EQ(view.texts[ControlId::file1], jobs / "SR12-A.HVD");
  EXPECT_EQ(view.texts[ControlId::Suffix1], "-A");
  EXPECT_EQ(form.State().job.PfPath, jobs / "SR12-A.pf");
  EXPECT_EQ(form.State().ChosenName, "SR12-A.HVD");
  EXPECT_TRUE(view.requests.empty());

  // Case does not matter in the extension, but something must stand before it: ".hvd" alone has no
  // name to derive a job from.
  for (const char* name : {"a.hvd", "A.HVD", "/j/x.Hvd"})
    EXPECT_TRUE(Form1::IsJobFileName(name)) << name;
  for (const char* name : {".hvd", "/j/.hvd", "a.hvdx", "a.obs", "hvd"}) {
    EXPECT_FALSE(Form1::IsJobFileName(name)) << name;
  }
}

TEST(Form1GetFile, SelectionTouchesNoFile) {
  ScratchDir jobs;
  // An output of an earlier run lies under the very name the new selection derives, so clearing or
  // creating outputs at selection time would show in its text or in the folder listing.
  WriteText(jobs / "SR12-A.obs", "earlier output\r\n");
  FakeView view;
  Form1 form(view, InstallDirIs("/x/"), &kClock);
  view.dialog_answers = {jobs / "SR12-A.hvd"};
  form.GetFile_Click();
  EXPECT_EQ(ReadText(jobs / "SR12-A.obs"), "earlier output\r\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(jobs / "")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"SR12-A.obs"});
}

// ---------------------------------------------------------------------------------
// Conversion

// A window with its settings file, and a copy of the example job in a folder of its own.
class Form1Convert : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(install_ / "polnex.ini", "\r\n/opt/comm/\r\nserver.pvx\r\n");
    form_.Form_Load();
    view_.messages.clear();
    // The log is cleared along with the messages, because tests compare it whole or search it for
    // the first place of an entry.
    view_.log.clear();
  }

  // Copies the three input files without outputs, so an .obs, .pf or .TRV file found later was
  // written by the run under test.
  static void CopyExampleJob(const ScratchDir& to) {
    for (const char* ext : {".HVD", ".CTX", ".RTX"}) {
      fs::copy_file(std::string(POLNEX_SOURCE_DIR) + "/examples/SR12-A" + ext,
                    to / (std::string("SR12-A") + ext));
    }
  }

  // Replaces the list of answers instead of adding to it, so one call chooses one file even after
  // an earlier choice.
  void Choose(const std::string& path) {
    view_.dialog_answers = {path};
    form_.GetFile_Click();
  }

  // The log from position start to its end; start may be at most the log's size.
  std::vector<std::string> LogFrom(std::size_t start) const {
    return {view_.log.begin() + static_cast<std::ptrdiff_t>(start), view_.log.end()};
  }

  // The form is built from the folder's path and the view, so both must be declared before it;
  // they are also destroyed after it.
  ScratchDir install_;
  FakeView view_;
  Form1 form_{view_, InstallDirIs(install_.Dir()), &kClock};
};

TEST_F(Form1Convert, BeforeAnySelectionAsksForAFileAndRunsNothing) {
  view_.set[ControlId::OptionOBS] = false;  // a TRV file would be wanted
  form_.Convert_Click();
  EXPECT_EQ(view_.messages, std::vector<std::string>{"Must Select a file before you can convert!"});
  EXPECT_EQ(view_.log,
            std::vector<std::string>{"message:Must Select a file before you can convert!"});
  // With no job the derived paths would be bare extensions in the current folder, so these two
  // names show whether the conversion ran on an empty stem.
  EXPECT_FALSE(fs::exists(".TRV"));
  EXPECT_FALSE(fs::exists(".obs"));
}

TEST_F(Form1Convert, GivesTheSameFilesAsADirectRunWithTheSameOptions) {
  struct Case {
    const char* name;
    bool obs_only;
    ControlId unit;
    const char* prefix;
    const char* curve_code;
    const char* comment_delim;
    const char* suffix;  // typed after the selection; empty keeps the derived one
    RunOptions options;
  };
  // The first case leaves the run options at their defaults apart from the suffix that the
  // selection derives from "SR12-A". The second changes each box and button the window passes on,
  // and its empty curve code must arrive as empty and not fall back to the default.
  const Case cases[] = {
      {"defaults", true, ControlId::EM1, "S", "*", ",", "", {.RunSuffix = "-A"}},
      {"trv metric",
       false,
       ControlId::EM2,
       "ST",
       "",
       ";",
       "-R2",
       {.TrvWanted = true,
        .Unit = DistanceUnit::kMeters,
        .CommentDelim = ";",
        .CurveCode = "",
        .PtPrefix = "ST",
        .RunSuffix = "-R2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Outputs land beside the job, so the two runs need a folder each.
    ScratchDir through_window, direct;
    CopyExampleJob(through_window);
    CopyExampleJob(direct);

    // The selection comes before the boxes are filled, because it overwrites the suffix box.
    Choose(through_window / "SR12-A.hvd");
    view_.set[ControlId::OptionOBS] = c.obs_only;
    view_.SelectUnit(c.unit);
    view_.texts[ControlId::Prefix1] = c.prefix;
    view_.texts[ControlId::Curvecode1] = c.curve_code;
    view_.texts[ControlId::CommentCode1] = c.comment_delim;
    if (*c.suffix) view_.texts[ControlId::Suffix1] = c.suffix;
    view_.messages.clear();
    form_.Convert_Click();
    ASSERT_EQ(view_.messages.size(), 1u);
    EXPECT_EQ(view_.messages[0].rfind("The File Conversion is Complete", 0), 0u)
        << view_.messages[0];
    EXPECT_EQ(form_.State().CurveCode, c.curve_code);
    EXPECT_EQ(form_.State().CommentDelim, c.comment_delim);

    NoProgress quiet;
    RunConversion(DeriveJob(direct / "SR12-A.hvd"), c.options, quiet, kClock);

    for (const char* ext : {".obs", ".pf", ".TRV"}) {
      SCOPED_TRACE(ext);
      const std::string name = std::string("SR12-A") + ext;
      // Presence is compared first: a .TRV file must be there for both runs or for neither, and
      // one missing on one side stops the test before its text is read.
      ASSERT_EQ(fs::exists(through_window / name), fs::exists(direct / name));
      if (fs::exists(direct / name)) {
        EXPECT_EQ(ReadText(through_window / name), ReadText(direct / name));
      }
    }
    EXPECT_EQ(fs::exists(through_window / "SR12-A.TRV"), !c.obs_only);
    // Two empty files would compare equal, so this makes sure that there was something to compare.
    EXPECT_FALSE(ReadText(through_window / "SR12-A.obs").empty());
  }
}

TEST_F(Form1Convert, ProgressReachesConversionCompleteWithInputLockedThroughout) {
  ScratchDir jobs;
  CopyExampleJob(jobs);
  Choose(jobs / "SR12-A.hvd");
  form_.Convert_Click();

  const std::vector<std::string>& log = view_.log;
  // Gives the position of an entry's first appearance, or the log's size if there is none. The
  // comparisons below all lead up to the message, which is known to be in the log, so a missing
  // step fails its comparison.
  auto at = [&log](const std::string& entry) {
    return static_cast<std::size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
  };
  const std::size_t locked = at("input:off");
  const std::size_t notes = at("label:Reading Notes");
  const std::size_t points = at("label:Converting Point Observations");
  const std::size_t chains = at("label:Writing Chains");
  const std::size_t full = at("percent:100");
  const std::size_t complete = at("label:Conversion Complete");
  const std::size_t message = static_cast<std::size_t>(
      std::find_if(log.begin(), log.end(),
                   [](const std::string& entry) {
                     return entry.rfind("message:The File Conversion is Complete", 0) == 0;
                   }) -
      log.begin());
  ASSERT_LT(message, log.size());
  EXPECT_LT(locked, notes);
  EXPECT_LT(notes, points);
  EXPECT_LT(points, chains);
  EXPECT_LT(chains, complete);
  // The bar must be full and the label must say complete before the message opens, because the
  // message waits for the user and both stay in sight behind it.
  EXPECT_LT(full, message);
  EXPECT_LT(complete, message);
  // After the user closes the message the window is idle again, with Convert focused.
  EXPECT_EQ(LogFrom(message + 1),
            (std::vector<std::string>{"percent:0", "label:", "input:on", "focus:Convert"}));
  // The view logs this entry when it is repainted while input is enabled. During a run that would
  // let the user start a second action in the middle of the first.
  EXPECT_EQ(std::count(log.begin(), log.end(), "refresh with input enabled"), 0);
  EXPECT_GT(view_.refreshes, 3);
  EXPECT_TRUE(view_.input_enabled);
  EXPECT_FALSE(form_.Busy());
}

TEST_F(Form1Convert, WarningsOfTheRunAreShownWithTheCompletion) {
  ScratchDir jobs;
  // The description puts five bytes into the raw file that belong to no record, which gives
  // exactly one warning.
  jobtool::WriteJob(jobtool::BuildJob("setup 1 ht 5\n"
                                      "hvd-bytes 0102030405\n"
                                      "point 1 \"CP\"\n"),
                    jobs / "JOB");
  Choose(jobs / "JOB.hvd");
  form_.Convert_Click();
  ASSERT_EQ(view_.messages.size(), 1u);
  // The warnings lead, before the files written.
  std::string warning = TrailingBytesWarning(5);
  // The message starts a warning with a capital although the run words it in lower case. The cast
  // to unsigned char is needed since toupper has no defined result for other negative values.
  warning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(warning[0])));
  // The counts take the singular for one, "1 warning" and "1 record", and the plural otherwise.
  EXPECT_EQ(view_.messages[0], "The File Conversion is Complete, with 1 warning:\n" + warning +
                                   "\n\nFiles written:\n" + jobs.Dir() + "JOB.pf (1 record)\n" +
                                   jobs.Dir() + "JOB.obs (" +
                                   std::to_string(LineCount(jobs / "JOB.obs")) + " records)");
}

TEST_F(Form1Convert, TheCompletionListsEveryFileWritten) {
  ScratchDir jobs;
  CopyExampleJob(jobs);
  Choose(jobs / "SR12-A.hvd");
  // Asking for more than observations adds the .TRV file, so three files must be listed, each with
  // the number of lines it really has.
  view_.set[ControlId::OptionOBS] = false;
  form_.Convert_Click();
  ASSERT_EQ(view_.messages.size(), 1u);
  const std::string& message = view_.messages[0];
  for (const char* name : {"SR12-A.obs", "SR12-A.TRV", "SR12-A.pf"}) {
    EXPECT_NE(message.find("\n" + (jobs / name) + " (" + std::to_string(LineCount(jobs / name)) +
                           " records)"),
              std::string::npos)
        << name << "\n"
        << message;
  }
}

TEST(Form1Completion, FindingsFollowTheWarningsAndAreCountedTheSameWay) {
  auto survey = std::make_shared<JobSurvey>();
  const std::int64_t point[] = {1012}, chain[] = {1001, 1014};
  const std::size_t records[] = {29, 30};
  survey->findings.push_back(Finding::Of(FindingKind::kDuplicatePoint, false, point, records));
  // The figures appear in the text in this order: 2 becomes "twice", 3.06 is the distance apart
  // and 0.10 is the tolerance.
  survey->findings.back().figures = {2, 3.06, 0.10};
  // The true marks the finding as information, which the text shows in brackets before the chain's
  // name. The last of the chain's points, 1014, is named as the place where it ends.
  survey->findings.push_back(Finding::Of(FindingKind::kChainWithoutEnd, true, chain, {}));
  survey->findings.back().texts =
      std::make_shared<const FindingTexts>(FindingTexts{"EP-99", "EP", {}});
  // The numbers at the start of the lines come from this field and not from the position in the
  // list, so they have to be set by hand here.
  for (std::size_t i = 0; i < survey->findings.size(); ++i)
    survey->findings[i].number = static_cast<int>(i + 1);
  RunResult result;
  result.warnings = {"w1"};
  // The result shares the survey with the local pointer, so the later change to the findings shows
  // in the next text without a new assignment.
  result.survey = survey;
  EXPECT_EQ(CompletionText(result),
            "The File Conversion is Complete, with 1 warning:\nW1\n\nand 2 findings of the job "
            "check:\n1. point 1012 observed twice, 3.06 apart (records 29 and 30), more than the "
            "tolerance of 0.10\n2. (information) chain EP-99 has no end marker (\"-EP\"): it "
            "runs to its last point 1014");
  // Without warnings the count of findings moves up into the heading.
  result.warnings.clear();
  survey->findings.assign(14, survey->findings.front());
  const std::string text = CompletionText(result);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "The File Conversion is Complete, with 14 findings of the job check:");
  // Twelve of the 14 findings are listed, which leaves 2 to count.
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "... and 2 more.");
}

TEST(Form1Completion, ManyWarningsAreListedUpToADozenAndTheRestCounted) {
  struct Case {
    std::size_t warnings;
    const char* heading;
    const char* last_line;
  };
  // Twelve warnings are still listed in full; with 15 the first twelve are listed and the last
  // line counts the other three.
  const Case cases[] = {
      {0, "The File Conversion is Complete", "The File Conversion is Complete"},
      {1, "The File Conversion is Complete, with 1 warning:", "W1"},
      {12, "The File Conversion is Complete, with 12 warnings:", "W12"},
      {15, "The File Conversion is Complete, with 15 warnings:", "... and 3 more."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warnings);
    RunResult result;
    for (std::size_t i = 1; i <= c.warnings; ++i)
      result.warnings.push_back("w" + std::to_string(i));
    const std::string text = CompletionText(result);
    // The first line says how many; each warning begins with a capital.
    EXPECT_EQ(text.substr(0, text.find('\n')), c.heading) << text;
    if (c.warnings > 0) {
      EXPECT_NE(text.find("\nW1"), std::string::npos) << text;
    }
    // Takes the text after the last line end. With no warnings there is no line end: rfind gives
    // npos, adding 1 wraps to 0, and the whole text is compared.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), c.last_line) << text;
    EXPECT_EQ(text.find("W13"), std::string::npos);
  }
}

TEST_F(Form1Convert, MissingRawFileIsReportedAndTheWindowStaysUsable) {
  ScratchDir jobs;
  // No input file exists yet. The selection accepts that, and the conversion is the first step to
  // notice it.
  Choose(jobs / "SR12-A.hvd");
  form_.Convert_Click();
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0].rfind("Cannot open \"" + jobs.Dir() + "SR12-A.HVD\": ", 0), 0u)
      << view_.messages[0];
  // A failed run must undo what the start of a run sets up: input is enabled again, the label is
  // empty and the bar is back at 0.
  EXPECT_TRUE(view_.input_enabled);
  EXPECT_EQ(view_.texts[ControlId::Plabel], "");
  EXPECT_EQ(view_.percent, 0);
  EXPECT_FALSE(fs::exists(jobs / "SR12-A.obs"));

  // Once the download has brought the files, Convert works without a new selection.
  CopyExampleJob(jobs);
  view_.messages.clear();
  form_.Convert_Click();
  // The elevation differences of the two shots should cancel: -0.68 + 1.03 leaves 0.35, more than
  // the tolerance of 0.10, so the job check lists the pair.
  ASSERT_EQ(view_.messages.size(), 1u);
  // The example job's one finding comes before the files.
  EXPECT_EQ(view_.messages[0].rfind(
                "The File Conversion is Complete, with 1 finding of the job check:\n"
                "1. reciprocal shots 1 to 3 (record 23) and 3 to 1 (record 25): elevation "
                "differences -0.68 and +1.03 disagree by 0.35 (tolerance 0.10)\n\nFiles written:\n",
                0),
            0u)
      << view_.messages[0];
  EXPECT_TRUE(fs::exists(jobs / "SR12-A.obs"));
}

TEST_F(Form1Convert, AWindowClosedDuringTheRunClosesWhenTheRunEnds) {
  ScratchDir jobs;
  CopyExampleJob(jobs);
  Choose(jobs / "SR12-A.hvd");
  // Starts as true so that the test also fails if the view is not refreshed during the run and the
  // hook is not called.
  bool closed_at_once = true;
  // Stands for the user closing the window in mid-run. The form answers false, remembers the wish,
  // and closes itself after the completion message.
  view_.during_refresh = [this, &closed_at_once] { closed_at_once = form_.Form_QueryUnload(); };
  form_.Convert_Click();

  EXPECT_FALSE(closed_at_once);
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0].rfind("The File Conversion is Complete", 0), 0u);
  EXPECT_TRUE(view_.closed);
  // The user must see the result before the window goes, so the message has to stand before the
  // close in the log.
  const auto message =
      std::find(view_.log.begin(), view_.log.end(), "message:" + view_.messages[0]);
  EXPECT_LT(message, std::find(view_.log.begin(), view_.log.end(), "closed"));
  // Shut down as usual: the settings file holds the job's folder.
  EXPECT_EQ(ReadText(install_ / "polnex.ini"), jobs.Dir() + "\r\n/opt/comm/\r\nserver.pvx\r\n");
}

TEST_F(Form1Convert, WithoutACloseTheWindowStaysOpenAndAClosingWindowClosesAtOnce) {
  ScratchDir jobs;
  CopyExampleJob(jobs);
  Choose(jobs / "SR12-A.hvd");
  form_.Convert_Click();
  EXPECT_FALSE(view_.closed);
  EXPECT_EQ(view_.focus, ControlId::Convert);
  // With no run going on, the query answers true at once and has already written the settings file
  // when it returns.
  EXPECT_TRUE(form_.Form_QueryUnload());
  EXPECT_EQ(ReadText(install_ / "polnex.ini"), jobs.Dir() + "\r\n/opt/comm/\r\nserver.pvx\r\n");
}

// ---------------------------------------------------------------------------------
// Pages

TEST(Form1Pages, EachTabShowsItsPage) {
  FakeView view;
  Form1 form(view, InstallDirIs("/x/"), &kClock);
  // "Edit Features" needs a chosen job first: form1_editor_test.cpp.
  for (int tab : {3, 1}) {
    view.PressTab(form, tab);
    EXPECT_EQ(view.page, tab);
    EXPECT_EQ(view.marked_tab, tab);
    // Three records of the current page have to agree: the page the view shows, the tab it marks
    // and the number the form keeps.
    EXPECT_EQ(form.Page(), tab);
  }
}

}  // namespace
}  // namespace polnex::shell
