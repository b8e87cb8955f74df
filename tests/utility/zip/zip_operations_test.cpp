// ADD, DELETE, EXTRACT and COPY of the archive object: their refusals, the engine records they
// build, what reaches the owner, engine failures, passwords, unsafe archives and the temporary file,
// archives of other programs, and our archives checked by unzip and 7z.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/gui/testing.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_fixtures.h"
#include "tests/utility/zip/zip_test_owner.h"
#include "utility/zip/qorzipfile.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
namespace zip = platform::zip;
using mv::platform::gui::testing::BoxScript;
using mv::testing::readFile;
using mv::testing::RecordingZipOwner;
using mv::testing::shellQuote;
using mv::testing::TempFolder;
using mv::testing::writeFile;

// Lists everything below root as paths relative to it. Folders get a trailing slash, so the empty
// folder "Leer" shows up as "Leer/" and can't be mistaken for a file of that name. The set removes
// the dependence on the order in which the file system returns entries.
std::set<std::string> tree(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    out.insert(e.path().lexically_relative(root).string() + (e.is_directory() ? "/" : ""));
  }
  return out;
}

// Gives the entry names in directory order, so a comparison with a vector checks the order of the
// entries as well as their names.
std::vector<std::string> names(const QORZIPFILE& z) {
  std::vector<std::string> out;
  for (const QORZIPDIRENTRY& e : z.CONTENTS()) out.push_back(e.FILENAME());
  return out;
}

// Each test starts with three files and an empty folder in "quelle", an empty folder "ziel" to
// extract into, and an archive name whose file does not exist yet. Tests that need an archive
// build it with ADD first or write one themselves.
class ZipOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    source = dir.path() / "quelle";
    writeFile(source / "Schueler.dbf", std::string(30000, 'S'));
    writeFile(source / "Klassen.dbf", "Klasse 4a");
    writeFile(source / "Zeugnis Müller.rtf", "{\\rtf1 Müller}");
    fs::create_directories(source / "Leer");
    target = dir.path() / "ziel";
    fs::create_directories(target);
    // Tests that expect a message box turn this off again and queue a reply in a BoxScript before
    // the operation.
    z.UNATTENDED(true);
    z.ROOTDIR(source.string());
    z.FILENAME(dir.file("a.zip"));
    // Assigning FILENAME may already have counted a directory read. Starting from zero lets a test
    // expect exactly one update after its operation.
    owner.dirUpdates = 0;
  }

  // Appends to FILESARG and does not replace what is there. An operation that reached the engine
  // empties the list, while a refused one leaves it, so names from a refusal are still present at
  // the next call.
  void add(std::initializer_list<const char*> list) {
    for (const char* name : list) (void)z.FILESARG().ADD(platform::Usual(name));
  }

  TempFolder dir;
  fs::path source, target;
  RecordingZipOwner owner;
  // The object is given the address of owner, so owner has to be declared before it. Members are
  // destroyed in reverse order: z goes first, then the owner, and the temporary folder last.
  QORZIPFILE z{"", &owner};
};

TEST_F(ZipOperations, AddOfThreeFiles) {
  add({"Schueler.dbf", "Klassen.dbf", "Zeugnis Müller.rtf"});
  ASSERT_TRUE(z.ADD());
  EXPECT_EQ(z.FILESOPERATED(), 3u);
  EXPECT_TRUE(z.SUCCESS());
  EXPECT_EQ(z.FILESARG().SIZE(), 0u);
  EXPECT_FALSE(z.PROCESSING());
  EXPECT_EQ(owner.dirUpdates, 1) << "the directory is read again";
  // Files named one by one are stored in the order of FILESARG, here not alphabetical. The index
  // checks below rely on it: entry 1 is Klassen.dbf and entry 2 is the name with the umlaut.
  EXPECT_EQ(names(z), (std::vector<std::string>{"Schueler.dbf", "Klassen.dbf", "Zeugnis Müller.rtf"}));
  EXPECT_EQ(z.CONTENTS()[0].COMPRESSIONMETHOD(), 8) << "level 9 deflates";
  EXPECT_EQ(z.CONTENTS()[2].FLAG() & 0x0800, 0x0800) << "a name beyond ASCII is UTF-8 with bit 11";
  EXPECT_EQ(z.CONTENTS()[1].ATTRIBUTES(), "A");
  EXPECT_EQ(owner.progressTexts("NEW"), (std::vector<std::string>{"Schueler.dbf", "Klassen.dbf", "Zeugnis Müller.rtf"}));
  EXPECT_EQ(owner.progress.front().kind, "TOTALFILES");
  EXPECT_EQ(owner.progress.front().number, 3);
  EXPECT_EQ(owner.progress.back().kind, "END");
  MV_REQUIRE_TOOL(mv::testing::haveUnzip(), "unzip");
  EXPECT_TRUE(mv::testing::unzipTests(z.FILENAME()));
  MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
  EXPECT_TRUE(mv::testing::sevenZipTests(z.FILENAME()));

  z.COMPRESSIONLEVEL(platform::Usual(0));
  z.FILENAME(dir.file("stored.zip"));
  add({"*.dbf"});
  ASSERT_TRUE(z.ADD());
  // A wildcard delivers its matches in name order, so Klassen.dbf now comes first and index 1 is
  // Schueler.dbf. Stored without compression, its 30000 bytes take exactly 30000 bytes in the
  // archive.
  EXPECT_EQ(names(z), (std::vector<std::string>{"Klassen.dbf", "Schueler.dbf"}));
  EXPECT_EQ(z.CONTENTS()[1].COMPRESSIONMETHOD(), 0) << "level 0 stores";
  EXPECT_EQ(z.CONTENTS()[1].COMPRESSEDSIZE(), 30000u);
  EXPECT_TRUE(mv::testing::unzipTests(z.FILENAME()));
  EXPECT_TRUE(mv::testing::sevenZipTests(z.FILENAME()));
}

// Each row brings the object into a state that the operation has to refuse. A refusal returns
// false, counts no files, keeps FILESARG and shows one box with its error code, except for the
// silent row, which shows none.
TEST_F(ZipOperations, RefusalsBeforeTheEngineRuns) {
  BoxScript boxes;
  z.UNATTENDED(false);
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<bool()> operation;
    int32_t errcode;  // 0: silent
  };
  // The prepare functions capture the fixture by reference and run inside the loop, after the
  // reset. A row therefore states only what differs from the default options, the default
  // temporary folder, the name a.zip and an empty list.
  const Case cases[] = {
      {"add without names", [] {}, [&] { return z.ADD(); }, 10301},
      {"delete without names", [] {}, [&] { return z.DELETE(); }, 10401},
      {"add without archive name", [&] { add({"Klassen.dbf"}); z.FILENAME(""); }, [&] { return z.ADD(); }, 10102},
      {"delete of a missing archive", [&] { add({"x"}); z.FILENAME(dir.file("fehlt.zip")); }, [&] { return z.DELETE(); }, 10102},
      {"extract from a missing archive", [&] { add({"*"}); z.FILENAME(dir.file("fehlt.zip")); z.EXTRACTDIR(target.string()); },
       [&] { return z.EXTRACT(); }, 10102},
      {"span with update", [&] { add({"x"}); z.ADDOPTIONS.DISKSPAN(true); z.ADDOPTIONS.UPDATE(true); },
       [&] { return z.ADD(); }, 10303},
      {"span of a self-extractor", [&] { add({"x"}); z.ADDOPTIONS.DISKSPAN(true); z.FILENAME(dir.file("a.EXE")); },
       [&] { return z.ADD(); }, 11041},
      {"no temporary file", [&] { add({"Klassen.dbf"}); z.TEMPDIR(dir.file("fehlt")); }, [&] { return z.ADD(); }, 11027},
      {"extract without names", [] {}, [&] { return z.EXTRACT(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset one row would decide the outcome of the next: DISKSPAN would stay on, and
    // names would pile up in FILESARG because a refusal does not remove them.
    z.ADDOPTIONS = QORADDOPTIONS();
    z.TEMPDIR("");
    z.FILENAME(dir.file("a.zip"));
    z.FILESARG().CLEAR();
    c.prepare();
    // Taken after prepare, which may add names itself. The comparison after the operation then
    // shows whether the refusal touched the list.
    const size_t namesBefore = z.FILESARG().SIZE();
    owner.messages.clear();
    platform::gui::DialogBroker::instance().clearShown();
    if (c.errcode != 0) boxes.reply(platform::gui::BOXREPLYOKAY);
    EXPECT_FALSE(c.operation());
    EXPECT_EQ(z.FILESOPERATED(), 0u);
    EXPECT_FALSE(z.PROCESSING());
    EXPECT_EQ(z.FILESARG().SIZE(), namesBefore) << "a refusal leaves FILESARG";
    EXPECT_EQ(boxes.shown().size(), c.errcode != 0 ? 1u : 0u);
    if (c.errcode != 0) {
      EXPECT_EQ(z.ERRCODE(), c.errcode);
      ASSERT_EQ(owner.messages.size(), 1u);
      EXPECT_EQ(owner.messages[0].number, 0);
      EXPECT_EQ(owner.messages[0].text, z.MESSAGE());
      // Only the beginning is compared, because a message can carry more after its resource text.
      // The missing target folder in ExtractIntoTheNamedFolderOnly, for instance, is appended
      // after a line break.
      EXPECT_EQ(z.MESSAGE().substr(0, QORLOADSTRING(static_cast<uint32_t>(c.errcode)).size()),
                QORLOADSTRING(static_cast<uint32_t>(c.errcode)));
    }
  }
  // None of the rows may leave an archive behind, including those that got as far as the span and
  // temporary file checks.
  EXPECT_FALSE(fs::exists(dir.path() / "a.zip"));
  EXPECT_FALSE(fs::exists(dir.path() / "a.EXE"));
}

// Both refusals are silent. Without an owner ERRCODE stays 0 and the name stays in FILESARG, which
// is why the later ADD has a file to work on without a new call of add.
TEST_F(ZipOperations, WithoutOwnerOrWhileBusyNothingRunsAndNothingIsSaid) {
  add({"Klassen.dbf"});
  z.OWNER(nullptr);
  EXPECT_FALSE(z.ADD());
  EXPECT_FALSE(z.DELETE());
  EXPECT_FALSE(z.EXTRACT());
  EXPECT_EQ(z.FILESARG().SIZE(), 1u);
  EXPECT_EQ(z.ERRCODE(), 0);
  z.OWNER(&owner);

  // An owner that starts another operation from inside an engine callback is refused.
  std::vector<bool> inner;
  // The vector doubles as the guard: it is empty until the first callback has tried all three
  // operations, so later progress calls of the same ADD do nothing here. The outer ADD must still
  // finish with its one file counted.
  owner.duringProgress = [&] {
    if (!inner.empty()) return;
    EXPECT_TRUE(z.PROCESSING());
    EXPECT_TRUE(z.ZIPBUSY());
    inner = {z.ADD(), z.DELETE(), z.EXTRACT()};
    const size_t before = z.FILESCOUNT();
    z.UPDATECONTENTS();
    EXPECT_EQ(z.FILESCOUNT(), before) << "the directory read returns at once";
  };
  EXPECT_TRUE(z.ADD());
  EXPECT_EQ(inner, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(z.FILESOPERATED(), 1u);
  EXPECT_FALSE(z.PROCESSING());
}

// The archive is first built in TEMPDIR and then written out in parts beside the requested name,
// so a.zip becomes a001.zip. The work folder starts empty, which makes any leftover of the
// operation visible.
TEST_F(ZipOperations, ASpannedAddWritesItsTemporaryArchiveAndRemovesIt) {
  const fs::path work = dir.path() / "temp";
  fs::create_directories(work);
  z.TEMPDIR(work.string());
  z.VERBOSE(true);
  z.ADDOPTIONS.DISKSPAN(true);
  add({"Klassen.dbf"});
  EXPECT_TRUE(z.ADD());
  ASSERT_FALSE(owner.messages.empty());
  EXPECT_EQ(owner.messages[0].number, 0);
  // Only the folder and the beginning "zip" of the temporary name are compared; the rest of the
  // name is left open.
  EXPECT_TRUE(owner.messages[0].text.starts_with("Temporary ZipFile: " + work.string() + "/zip")) << owner.messages[0].text;
  EXPECT_TRUE(z.SUCCESS());
  EXPECT_TRUE(fs::is_empty(work)) << "the temporary archive is gone";
  EXPECT_FALSE(fs::exists(dir.path() / "a.zip")) << "a fixed drive holds part files";
  ASSERT_TRUE(fs::exists(dir.path() / "a001.zip"));
  // The first part starts with the four-byte marker of a split archive, followed at once by the
  // signature of the first local file header.
  EXPECT_EQ(mv::testing::readFile(dir.path() / "a001.zip").substr(0, 8), std::string("PK\x07\x08PK\x03\x04", 8));
}

// The records are filled directly by _SETZIPPARAMS and _SETUNZIPPARAMS, so the first part needs no
// archive and runs no engine. Only DELETE has to go through a replaced engine, since it builds its
// record internally.
TEST_F(ZipOperations, EngineRecordsCarryTheOptions) {
  zip::ZipParams r;
  z.PASSWORD("abc");
  z.TRACE(true);
  z.COMPRESSIONLEVEL(platform::Usual(3));
  z.ADDOPTIONS.MOVE(true);
  z.ADDOPTIONS.RECURSEDIRS(true);
  z.ADDOPTIONS.FORCEDOS(true);
  z.ADDOPTIONS.SYSTEM(true);
  z.ADDOPTIONS.ZIPTIME(true);
  z._SETZIPPARAMS(r, "x.zip");
  EXPECT_EQ(r.ownerHandle, owner.ZIPHANDLE());
  EXPECT_EQ(r.version, 154);
  EXPECT_EQ(r.callback, &QORZCALLBACK);
  EXPECT_TRUE(r.trace);
  EXPECT_TRUE(r.verbose) << "trace forces verbose";
  EXPECT_EQ(r.password, "abc");
  // No option sets this flag; it follows from the password. With "abc" it is true, and after
  // PASSWORD(\"\") below it is false.
  EXPECT_TRUE(r.encrypt);
  EXPECT_EQ(r.level, 3);
  EXPECT_TRUE(r.junkDirNames) << "the inverse of DIRNAMES";
  EXPECT_TRUE(r.noDirEntries) << "the inverse of SEPARATEDIRS";
  // The last two, quiet and grow, are set although nothing in this test asks for them. The others
  // each mirror an option written above, ZIPTIME arriving as latestTime.
  EXPECT_TRUE(r.move && r.recurse && r.forceDos && r.system && r.latestTime && r.quiet && r.grow);
  EXPECT_FALSE(r.update || r.freshen || r.deleteEntries);
  EXPECT_EQ(r.archiveName, "x.zip");
  EXPECT_EQ(r.rootDir, source.string());

  z.PASSWORD("");
  z.TRACE(false);
  // These two writes change more than their own option. SEPARATEDIRS switches DIRNAMES on, so
  // junkDirNames turns false as well, and FRESHEN switches off the MOVE set earlier, so s.move is
  // false.
  z.ADDOPTIONS.SEPARATEDIRS(true);
  z.ADDOPTIONS.FRESHEN(true);
  zip::ZipParams s;
  z._SETZIPPARAMS(s, "x.zip");
  EXPECT_TRUE(s.password.empty());
  EXPECT_FALSE(s.encrypt);
  // With TRACE off, verbose is off too. The earlier true value came from TRACE alone and was not
  // written back into the VERBOSE property.
  EXPECT_FALSE(s.verbose);
  EXPECT_FALSE(s.junkDirNames || s.noDirEntries || s.move);
  EXPECT_TRUE(s.freshen);

  zip::UnzipParams u;
  z.VERBOSE(true);
  z.EXTRACTOPTIONS.DIRNAMES(true);
  z.EXTRACTOPTIONS.OVERWRITE(true);
  z.EXTRACTOPTIONS.UPDATE(true);
  z._SETUNZIPPARAMS(u, "y.zip");
  EXPECT_EQ(u.version, 152);
  EXPECT_EQ(u.ownerHandle, owner.ZIPHANDLE());
  EXPECT_TRUE(u.directories && u.overwrite && u.update && u.verbose && u.quiet);
  EXPECT_FALSE(u.freshen || u.test || u.trace);
  EXPECT_EQ(u.archiveName, "y.zip");
  (z.EXTRACTOPTIONS.TEST)(true);
  // The same record is filled a second time. TEST has switched UPDATE off in the option set, so
  // the call must also write false over the update flag that was true before, and not just set the
  // flags that are on.
  z._SETUNZIPPARAMS(u, "y.zip");
  EXPECT_TRUE(u.test);
  EXPECT_FALSE(u.update);

  // DELETE: the add settings are cleared in its record.
  z.ADDOPTIONS = QORADDOPTIONS();
  // ADD is started on a zero-byte file under the archive's name and has to treat it as an archive
  // without entries. Its result gives DELETE the existing archive it requires.
  writeFile(dir.path() / "a.zip", "");
  add({"Klassen.dbf"});
  z.ADDOPTIONS.RECURSEDIRS(true);
  ASSERT_TRUE(z.ADD());
  zip::ZipParams seen;
  {
    // Only the engine for ADD and DELETE is replaced here, and only within this block. The
    // function copies the record into a variable outside the block and reports two entries as
    // done, the number FILESOPERATED has to return; the archive itself is not touched.
    zip::ScopedEngineForTesting fake({[&](const zip::ZipParams& p) {
      seen = p;
      return zip::ExecResult{2, zip::Outcome::Done, {}};
    }});
    // The password, MOVE, the missing DIRNAMES and the RECURSEDIRS set before the ADD would each
    // set a flag in an add record. They are switched on so that the checks below can show DELETE
    // clearing them.
    z.PASSWORD("geheim");
    z.ADDOPTIONS.MOVE(true);
    z.ADDOPTIONS.DIRNAMES(false);
    add({"a.txt", "b\\*.dbf"});
    EXPECT_TRUE(z.DELETE());
  }
  EXPECT_TRUE(seen.deleteEntries);
  EXPECT_FALSE(seen.encrypt || seen.junkDirNames || seen.recurse || seen.grow || seen.move || seen.update || seen.freshen);
  // The names reach the engine in their order and unchanged. The wildcard and the backslash in
  // b\*.dbf are not resolved beforehand.
  EXPECT_EQ(seen.fileNames, (std::vector<std::string>{"a.txt", "b\\*.dbf"}));
  EXPECT_EQ(seen.archiveName, z.FILENAME());
  EXPECT_EQ(z.FILESOPERATED(), 2u);
  EXPECT_EQ(z.FILESARG().SIZE(), 0u);
}

// An exception from the engine must not leave the object. It becomes a message, 10101 for the zip
// engine and 10501 for the unzip engine, PROCESSING is reset and FILESARG is emptied. The
// operation still returns true, because the return value tells whether the engine was started; the
// failure shows in ERRCODE.
TEST_F(ZipOperations, EngineFailuresAreReportedAndCleanedUp) {
  BoxScript boxes;
  z.UNATTENDED(false);
  add({"Klassen.dbf"});
  boxes.reply(platform::gui::BOXREPLYOKAY);
  {
    zip::ScopedEngineForTesting fake({[](const zip::ZipParams&) -> zip::ExecResult { throw std::runtime_error("Absturz"); }});
    EXPECT_TRUE(z.ADD()) << "the engine ran";
  }
  EXPECT_EQ(z.ERRCODE(), 10101);
  EXPECT_EQ(boxes.shown().back().text, "Fataler Fehler in ZipDLL.DLL: Abbruch");
  EXPECT_FALSE(z.PROCESSING());
  EXPECT_EQ(z.FILESARG().SIZE(), 0u);
  EXPECT_EQ(z.FILESOPERATED(), 0u);

  // EXTRACT refuses a missing archive before it reaches the engine, so a real one is made first,
  // with boxes off because this step should not need a reply.
  writeFile(dir.path() / "b.zip", "");
  z.UNATTENDED(true);
  z.FILENAME(dir.file("b.zip"));
  add({"Klassen.dbf"});
  ASSERT_TRUE(z.ADD());
  z.UNATTENDED(false);
  z.EXTRACTDIR(target.string());
  add({"*"});
  boxes.reply(platform::gui::BOXREPLYOKAY);
  {
    // The empty first member means that no zip function is supplied; only the unzip engine is
    // replaced. It throws another exception type than the first case, and the outcome must be the
    // same apart from code and text.
    zip::ScopedEngineForTesting fake({{}, [](const zip::UnzipParams&) -> zip::ExecResult { throw std::bad_alloc(); }});
    EXPECT_TRUE(z.EXTRACT());
  }
  EXPECT_EQ(z.ERRCODE(), 10501);
  EXPECT_EQ(boxes.shown().back().text, "Fataler Fehler in UnzDLL.DLL: Abbruch");
  EXPECT_FALSE(z.PROCESSING());
  EXPECT_EQ(z.FILESARG().SIZE(), 0u);
  EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(ZipOperations, ExtractIntoTheNamedFolderOnly) {
  z.ADDOPTIONS.DIRNAMES(true);
  z.ADDOPTIONS.SEPARATEDIRS(true);
  z.ADDOPTIONS.RECURSEDIRS(true);
  add({"*.*"});
  ASSERT_TRUE(z.ADD());
  // Three files plus one entry for the folder. Without SEPARATEDIRS the empty "Leer" would not
  // appear, as the count of three in DeleteNamedEntries shows. The folder entry is listed with a
  // trailing backslash.
  EXPECT_EQ(z.FILESCOUNT(), 4u);
  EXPECT_EQ(z.CONTENTS()[0].FILENAME(), "Klassen.dbf");
  EXPECT_EQ(z.CONTENTS()[1].FILENAME(), "Leer\\");

  // Remembered to prove that neither the refused nor the successful extraction changes the working
  // folder of the process, which would affect every relative path used later.
  const fs::path here = fs::current_path();
  z.EXTRACTDIR(dir.file("fehlt"));
  add({"*"});
  BoxScript boxes;
  z.UNATTENDED(false);
  boxes.reply(platform::gui::BOXREPLYOKAY);
  EXPECT_FALSE(z.EXTRACT());
  EXPECT_EQ(z.ERRCODE(), 10504);
  EXPECT_EQ(z.MESSAGE(), "Fehler - der Zielordner zum Entpacken existiert nicht !\n" + dir.file("fehlt"));
  EXPECT_EQ(fs::current_path(), here);
  EXPECT_FALSE(fs::exists(dir.path() / "fehlt"));
  z.UNATTENDED(true);

  z.EXTRACTDIR(target.string());
  z.EXTRACTOPTIONS.DIRNAMES(true);
  // No call of add is needed here: the refusal above left "*" in FILESARG, and this run uses it
  // up.
  EXPECT_TRUE(z.EXTRACT());
  EXPECT_EQ(z.FILESOPERATED(), 4u);
  EXPECT_EQ(z.FILESARG().SIZE(), 0u);
  EXPECT_EQ(fs::current_path(), here) << "the current folder is never changed";
  EXPECT_EQ(tree(target), (std::set<std::string>{"Klassen.dbf", "Leer/", "Schueler.dbf", "Zeugnis Müller.rtf"}));
  EXPECT_EQ(readFile(target / "Zeugnis Müller.rtf"), "{\\rtf1 Müller}");

  // No entry matches. The engine runs and the call returns true, so callers have to look at
  // SUCCESS to learn that nothing was extracted. The list is emptied all the same.
  add({"*.txt"});
  EXPECT_TRUE(z.EXTRACT()) << "the engine ran";
  EXPECT_FALSE(z.SUCCESS()) << "and found nothing";
  EXPECT_EQ(z.FILESARG().SIZE(), 0u);

  (z.EXTRACTOPTIONS.TEST)(true);
  // With an empty target the previous extraction would be no help; the four entries counted below
  // are read and checked but not written.
  z.EXTRACTDIR("");
  add({"*"});
  EXPECT_TRUE(z.EXTRACT()) << "a test needs no target";
  EXPECT_EQ(z.FILESOPERATED(), 4u);

  // COPY yields a file equal byte for byte, and returns false when the folder of the new name does
  // not exist.
  EXPECT_TRUE(z.COPY(dir.file("kopie.zip")));
  EXPECT_EQ(readFile(dir.path() / "kopie.zip"), readFile(z.FILENAME()));
  EXPECT_FALSE(z.COPY(dir.file("fehlt/kopie.zip")));
}

// Matching ignores case and accepts wildcards: "schueler.DBF" removes Schueler.dbf and "Zeugnis*"
// the report, leaving one of three entries. A name that matches nothing still lets the engine run
// and returns true, but SUCCESS is false.
TEST_F(ZipOperations, DeleteNamedEntries) {
  add({"*.*"});
  ASSERT_TRUE(z.ADD());
  ASSERT_EQ(z.FILESCOUNT(), 3u);
  // The ADD above has already caused an update, so the count is cleared to measure DELETE alone.
  owner.dirUpdates = 0;
  add({"schueler.DBF", "Zeugnis*"});
  EXPECT_TRUE(z.DELETE());
  EXPECT_EQ(z.FILESOPERATED(), 2u);
  EXPECT_EQ(names(z), (std::vector<std::string>{"Klassen.dbf"}));
  EXPECT_EQ(owner.dirUpdates, 1);
  add({"nichts.da"});
  EXPECT_TRUE(z.DELETE());
  EXPECT_FALSE(z.SUCCESS());
  MV_REQUIRE_TOOL(mv::testing::haveUnzip(), "unzip");
  EXPECT_TRUE(mv::testing::unzipTests(z.FILENAME()));
}

TEST_F(ZipOperations, PasswordRoundTripAndTheWrongPassword) {
  z.PASSWORD("Tilda93");
  add({"*.dbf"});
  ASSERT_TRUE(z.ADD());
  ASSERT_EQ(z.FILESCOUNT(), 2u);
  EXPECT_TRUE(z.CONTENTS()[0].CRYPTED());
  // Method 99 marks an AES entry in the directory; the real compression method is kept in an extra
  // field of the entry.
  EXPECT_EQ(z.CONTENTS()[0].COMPRESSIONMETHOD(), 99) << "WinZip AES";

  z.EXTRACTDIR(target.string());
  struct Case {
    const char* password;
    int32_t errcode;
  };
  // The first password differs only in the case of one letter and the second is empty; the two
  // have separate error codes. Names are added in each round because a run empties FILESARG even
  // when the password is wrong.
  for (const Case& c : {Case{"tilda93", 10104}, Case{"", 10151}}) {
    z.PASSWORD(c.password);
    add({"*"});
    EXPECT_TRUE(z.EXTRACT());
    EXPECT_EQ(z.ERRCODE(), c.errcode);
    EXPECT_EQ(z.MESSAGE(), QORLOADSTRING(static_cast<uint32_t>(c.errcode)));
    EXPECT_FALSE(z.SUCCESS());
    EXPECT_TRUE(fs::is_empty(target)) << "nothing is written";
  }
  z.PASSWORD("Tilda93");
  add({"*"});
  EXPECT_TRUE(z.EXTRACT());
  EXPECT_EQ(z.FILESOPERATED(), 2u);
  // Compared inside EXPECT_TRUE so that a mismatch does not print 30000 characters.
  EXPECT_TRUE(readFile(target / "Schueler.dbf") == std::string(30000, 'S'));
  MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
  EXPECT_TRUE(mv::testing::sevenZipTests(z.FILENAME(), "Tilda93"));
}

// From the target folder, "a/../../x" goes down into a, back up, and one level further, so it
// would land beside "ziel". One such entry stops the whole extraction: even gut.txt, which comes
// first in the archive, must not appear.
TEST_F(ZipOperations, UnsafeArchiveExtractsNothing) {
  mv::testing::ZipFixture f;
  f.entries = {mv::testing::zipEntry("gut.txt", "gut"), mv::testing::zipEntry("a/../../x", "böse")};
  f.write(dir.path() / "feind.zip");
  z.FILENAME(dir.file("feind.zip"));
  ASSERT_EQ(z.FILESCOUNT(), 2u) << "listing is harmless";
  writeFile(target / "vorher.txt", "vorher");
  // Taken over the whole temporary folder and not just the target, since a file written by the bad
  // entry would lie above the target. It is recorded after vorher.txt and the archive exist, so
  // the later comparison finds only what EXTRACT changed.
  const std::set<std::string> around = tree(dir.path());
  z.EXTRACTDIR(target.string());
  z.EXTRACTOPTIONS.DIRNAMES(true);
  add({"*"});
  EXPECT_TRUE(z.EXTRACT());
  EXPECT_EQ(z.ERRCODE(), 10505);
  EXPECT_EQ(z.MESSAGE(), "Fehler - das Archiv enthält einen unsicheren Eintrag, es wurde nichts entpackt !\n"
                         "Eintrag abgelehnt (Pfad außerhalb des Zielordners): a/../../x");
  EXPECT_EQ(owner.texts(zip::kMsgUnsafeName).size(), 1u) << "the engine's own message reaches the owner too";
  EXPECT_EQ(tree(dir.path()), around);
}

TEST_F(ZipOperations, ArchivesOfOtherProgramsListAndExtract) {
  struct Case {
    const char* what;
    bool available;
    const char* tool;
    std::string command;
    std::string password;
  };
  // The commands run inside the source folder, so the tools store names relative to it.
  // Klassen.dbf is left out of each command, which gives three entries per archive.
  const std::string quelle = "cd " + shellQuote(source.string()) + " && ";
  const Case cases[] = {
      {"Info-ZIP with a password", mv::testing::haveZip(), "zip",
       quelle + "zip -q -r -P Tilda93 " + shellQuote(dir.file("infozip.zip")) + " Schueler.dbf 'Zeugnis Müller.rtf' Leer",
       "Tilda93"},
      {"7z with AES-256", mv::testing::have7z(), "7z",
       quelle + "7z a -bd -tzip -mem=AES256 -pGeheim " + shellQuote(dir.file("7z.zip")) + " Schueler.dbf 'Zeugnis Müller.rtf' Leer",
       "Geheim"},
      {"Python zipfile", mv::testing::havePython(), "python3",
       quelle + "python3 -c \"import zipfile; z = zipfile.ZipFile('" + dir.file("python.zip") +
           "', 'w', zipfile.ZIP_DEFLATED); [z.write(n) for n in ('Schueler.dbf', 'Zeugnis Müller.rtf', 'Leer')]; z.close()\"",
       ""},
  };
  // Matched to the cases by index, so both arrays need the same order and length, and the loop
  // bound has to follow them.
  const fs::path archives[] = {dir.path() / "infozip.zip", dir.path() / "7z.zip", dir.path() / "python.zip"};
  for (size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    MV_REQUIRE_TOOL(c.available, c.tool);
    ASSERT_TRUE(mv::testing::commandSucceeds(c.command)) << c.command;
    z.FILENAME(archives[i].string());
    const std::vector<std::string> list = names(z);
    // Compared as a set, because each program may write its entries in another order. The folder
    // is expected with a backslash, although zip archives store forward slashes.
    const std::set<std::string> listed(list.begin(), list.end());
    EXPECT_EQ(listed, (std::set<std::string>{"Leer\\", "Schueler.dbf", "Zeugnis Müller.rtf"}));
    for (const QORZIPDIRENTRY& e : z.CONTENTS()) {
      if (e.FILENAME() == "Schueler.dbf") {
        EXPECT_EQ(e.UNCOMPRESSEDSIZE(), 30000u);
        EXPECT_EQ(e.CRYPTED(), !c.password.empty());
      }
    }
    // Every archive gets a folder of its own, aus0 to aus2, so that files from an earlier round
    // can't satisfy the checks of a later one.
    const fs::path into = dir.path() / ("aus" + std::to_string(i));
    fs::create_directories(into);
    z.PASSWORD(c.password);
    z.EXTRACTDIR(into.string());
    z.EXTRACTOPTIONS.DIRNAMES(true);
    add({"*"});
    EXPECT_TRUE(z.EXTRACT());
    EXPECT_EQ(z.FILESOPERATED(), 3u) << z.MESSAGE();
    EXPECT_EQ(tree(into), (std::set<std::string>{"Leer/", "Schueler.dbf", "Zeugnis Müller.rtf"}));
    EXPECT_EQ(readFile(into / "Zeugnis Müller.rtf"), "{\\rtf1 Müller}");
    EXPECT_TRUE(readFile(into / "Schueler.dbf") == std::string(30000, 'S'));
  }
}

// 350 folders with 200 names each make 70,000 entries, more than the 65,535 that the 16-bit count
// in the ordinary end record can hold.
TEST_F(ZipOperations, SeventyThousandEntriesNeedZip64AndPassTheOutsideReaders) {
  // Links to one file per folder: each is a file of its own to the engine, and they cost no space
  // (making and removing 70,000 files of their own takes minutes on some disks).
  constexpr int kFolders = 350, kFiles = 200;
  const fs::path many = dir.path() / "viele";
  for (int d = 0; d < kFolders; ++d) {
    const fs::path folder = many / ("k" + std::to_string(d));
    const fs::path data = dir.path() / "daten" / std::to_string(d);
    writeFile(data, "Klasse " + std::to_string(d));
    fs::create_directories(folder);
    // Hard links work only within one file system, so the data files lie in the same temporary
    // folder. They are kept in "daten", outside the root that is packed, and are not counted.
    for (int f = 0; f < kFiles; ++f) fs::create_hard_link(data, folder / ("s" + std::to_string(f) + ".txt"));
  }
  z.ROOTDIR(many.string());
  z.FILENAME(dir.file("viele.zip"));
  z.COMPRESSIONLEVEL(platform::Usual(0));  // the count is what matters, not the deflating
  z.ADDOPTIONS.DIRNAMES(true);
  z.ADDOPTIONS.RECURSEDIRS(true);
  add({"*.txt"});
  ASSERT_TRUE(z.ADD());
  EXPECT_EQ(z.FILESOPERATED(), 70000u);
  EXPECT_EQ(z.FILESCOUNT(), 70000u) << "the zip64 end record holds the count";
  EXPECT_EQ(z.ERRCODE(), 0);
  // Names are ordered as text, not by number: "k99" sorts after "k349", and "s99.txt" after
  // "s199.txt". The last entry is therefore not the one created last.
  EXPECT_EQ(z.CONTENTS().back().FILENAME(), "k99\\s99.txt");
  (z.EXTRACTOPTIONS.TEST)(true);
  add({"*"});
  EXPECT_TRUE(z.EXTRACT());
  EXPECT_EQ(z.FILESOPERATED(), 70000u);
  MV_REQUIRE_TOOL(mv::testing::haveUnzip(), "unzip");
  EXPECT_TRUE(mv::testing::unzipTests(z.FILENAME()));
  MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
  EXPECT_TRUE(mv::testing::sevenZipTests(z.FILENAME()));
}

}  // namespace
}  // namespace mv
