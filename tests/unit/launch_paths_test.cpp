/*
 * Covers the way from command line arguments to the PDF that gets opened. looks_like_pdf judges
 * one path, and accepted_launch_paths cleans, resolves and filters a list of arguments. The
 * capture and handover functions pick the first accepted path for opening and allow all accepted
 * ones in a LocalFileScope. run_setup_step joins the data migration with the capture. The tests
 * use real files in a temporary folder, since the checks look at the disk.
 */
#include "lib/launch_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "lib/launch_pdf.h"
#include "lib/local_file_scope.h"
#include "lib/pdf_signature.h"
#include "lib/setup_step.h"
#include "test_support.h"

namespace driftleaf {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

TEST(PdfTest, ExtensionOrMagicDecides) {
  TempDir dir;
  struct Case {
    const char* name;
    const char* content;
    bool passes;
  };
  // Either sign is enough. A .pdf extension in any letter case passes even for an empty file;
  // otherwise the content must begin with exactly %PDF-, so the first four bytes alone or lower
  // case fail. The name ".pdf" starts with its only dot, which std::filesystem treats as having no
  // extension.
  const Case cases[] = {
      {"a.pdf", "not a pdf at all", true},
      {"b.PDF", "", true},
      {"c.Pdf", "x", true},
      {"magic.bin", "%PDF-1.7\n", true},
      {"magic_no_ext", "%PDF-", true},
      {"short.txt", "%PDF", false},
      {"text.txt", "hello world", false},
      {"d.pdfx", "hello world", false},
      {"e.p", "hello world", false},
      {".pdf", "hidden file, no extension", false},
      {"lower_magic.bin", "%pdf-1.4", false},
  };
  for (const auto& c : cases) {
    write_file(dir / c.name, c.content);
    EXPECT_EQ(looks_like_pdf((dir / c.name).string()), c.passes) << c.name;
  }
  fs::create_directory(dir / "folder.pdf");
  EXPECT_FALSE(looks_like_pdf((dir / "folder.pdf").string()));
  EXPECT_FALSE(looks_like_pdf((dir / "missing.pdf").string()));
  EXPECT_FALSE(looks_like_pdf(""));
  fs::create_symlink(dir / "magic.bin", dir / "link");
  EXPECT_TRUE(looks_like_pdf((dir / "link").string())) << "links are followed";
  // The link's own name ends in .pdf, so the refusal below can only come from its missing target.
  fs::create_symlink(dir / "missing.pdf", dir / "dangling.pdf");
  EXPECT_FALSE(looks_like_pdf((dir / "dangling.pdf").string()));
}

class LaunchPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_ / "a.pdf", "%PDF-1.4 a");
    write_file(dir_ / "My Book.pdf", "%PDF-1.4 b");
    write_file(dir_ / "notes.txt", "plain text");
    fs::create_directory(dir_ / "folder.pdf");
  }
  std::string p(const char* name) const { return (dir_ / name).string(); }
  TempDir dir_;
};

TEST_F(LaunchPaths, KeepsAcceptedPathsInOrder) {
  const std::vector<std::string> args{
      "--switch",
      p("notes.txt"),
      p("missing.pdf"),
      p("folder.pdf"),
      "\"" + p("My Book.pdf") + "\"",
      "file://" + dir_.path().string() + "/My%20Book.pdf",
      "  " + p("a.pdf"),
  };
  // The switch, the text file, the missing file and the folder drop out. Quotes and leading spaces
  // are stripped and the file URL is decoded, so two spellings yield My Book.pdf twice: duplicates
  // are kept. The accepted paths are all absolute, so the base folder need not exist.
  EXPECT_EQ(accepted_launch_paths(args, "/nonexistent"),
            (std::vector<std::string>{p("My Book.pdf"), p("My Book.pdf"), p("a.pdf")}));
}

TEST_F(LaunchPaths, RelativePathsAreResolvedAgainstTheGivenFolder) {
  const std::vector<std::string> args{"a.pdf", "./My Book.pdf", "sub/../a.pdf"};
  EXPECT_EQ(accepted_launch_paths(args, dir_.path().string()),
            (std::vector<std::string>{p("a.pdf"), p("My Book.pdf")}))
      << "\"sub\" does not exist, so sub/.. names nothing";
  fs::create_directory(dir_ / "sub");
  // The result is joined to the folder but not shortened: the ".." stays in the text, and the file
  // system resolves it once "sub" exists.
  EXPECT_EQ(accepted_launch_paths({"sub/../a.pdf"}, dir_.path().string()),
            std::vector<std::string>{p("sub/../a.pdf")});
  EXPECT_TRUE(accepted_launch_paths({"a.pdf"}, "/nonexistent").empty());
}

TEST_F(LaunchPaths, CaptureStoresTheFirstAndAllowsAll) {
  LaunchPdf launch_pdf;
  LocalFileScope scope;
  capture_launch_path({"--verbose", p("a.pdf"), p("My Book.pdf")}, "/", launch_pdf, scope);
  EXPECT_EQ(launch_pdf.take(), p("a.pdf"));
  EXPECT_EQ(launch_pdf.take(), std::nullopt) << "only the first take yields the path";
  EXPECT_TRUE(scope.allows(p("a.pdf")));
  EXPECT_TRUE(scope.allows(p("My Book.pdf")));
  EXPECT_FALSE(scope.allows(p("notes.txt")));
}

TEST_F(LaunchPaths, CaptureWithoutPdfLeavesLaunchPdfEmpty) {
  LaunchPdf launch_pdf;
  LocalFileScope scope;
  capture_launch_path({"--verbose", p("notes.txt")}, "/", launch_pdf, scope);
  EXPECT_EQ(launch_pdf.take(), std::nullopt);
}

TEST_F(LaunchPaths, HandoverSkipsTheProgramPathAndReturnsTheFirstPdf) {
  // The program path here passes the PDF check itself, so only skipping it
  // keeps it from being opened.
  write_file(dir_ / "driftleaf", "%PDF-1.4 not really a program");
  ASSERT_TRUE(looks_like_pdf(p("driftleaf")));
  LocalFileScope scope;
  EXPECT_EQ(accept_handover({p("driftleaf"), p("My Book.pdf"), p("a.pdf")}, "/", scope),
            p("My Book.pdf"));
  // Files after the first are not returned, but they are still allowed, so they can be read later.
  EXPECT_TRUE(scope.allows(p("a.pdf")));
  EXPECT_FALSE(scope.allows(p("driftleaf")));
  EXPECT_EQ(accept_handover({p("driftleaf"), "--new", p("notes.txt")}, "/", scope), std::nullopt);
  EXPECT_EQ(accept_handover({p("a.pdf")}, "/", scope), std::nullopt)
      << "the first argument is the program path, whatever it names";
  EXPECT_EQ(accept_handover({}, "/", scope), std::nullopt);
}

TEST_F(LaunchPaths, SetupStepMigratesThenCapturesBeforeAnyCall) {
  testing::ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "xdg").string());
  testing::ScopedEnv appdata("APPDATA", (dir_ / "appdata").string());
  write_file(dir_ / "appdata/Tamsel/data.json", "{\"old\":true}");
  LaunchPdf launch_pdf;
  LocalFileScope scope;
  // Unlike a handover, this list has no program path in front: its first argument is already a
  // candidate. It is relative and resolves against the folder given.
  EXPECT_EQ(run_setup_step({"a.pdf"}, dir_.path().string(), launch_pdf, scope),
            Outcome<Done>{Done{}});
  // The old file under APPDATA arrives in the new data folder with its text unchanged.
  EXPECT_EQ(testing::read_file(dir_ / "xdg/com.tamsel.app/data.json"), "{\"old\":true}");
  EXPECT_EQ(launch_pdf.take(), p("a.pdf"));
  EXPECT_TRUE(scope.allows(p("a.pdf")));
}

}  // namespace
}  // namespace driftleaf
