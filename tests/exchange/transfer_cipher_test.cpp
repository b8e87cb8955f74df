// The transfer-file cipher: the name table, round trips at the chunk boundaries and of a 50 MB table,
// one derivation for a whole set, the layout as an independent writer makes it, every fault that must
// be found before the target is replaced (an older target stays byte for byte), a kill at every step
// of sealing and opening, and the password in no file and no log.
#include <signal.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/errors/errorhandler.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/secrets.h"
#include "core/settings/settingsfiles.h"
#include "core/startup/conventions.h"
#include "exchange/transfer_cipher.h"
#include "platform/os/files.h"
#include "tests/support/file_trees.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;

// The password has no blanks around it, because some tests hand it in with blanks and expect it to
// count as this trimmed form.
constexpr const char* kCipherPassword = "Klasse#7b";
// Each fault found while opening a sealed file gives the same sentence: "Die Datei ", the file
// name as the caller spelled it, then this tail. A wrong password and a damaged file therefore
// cannot be told apart by the message.
constexpr const char* kMessageTail = " kann mit diesem Passwort nicht gelesen werden oder ist beschädigt.";

// Bytes that look like a table: a header, then records of blanks and a counter.
std::string tableBytes(size_t size, char seed = 'a') {
  // The blanks only set the length; the loop below overwrites each of them.
  std::string s(size, ' ');
  // The bytes depend on size and seed alone, so a test can call this again instead of keeping the
  // original. With seed 'a', index 0 gives 'a', index 1 gives (7 + 97) % 251 = 104, and index 97
  // gives 'b'. Index 22 gives 251 % 251 = 0, so zero bytes occur as well and a reader that stopped
  // at one would be noticed.
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i % 97 == 0 ? seed + (i / 97) % 20 : (i * 7 + seed) % 251);
  return s;
}

// Gives each test two temporary folders. The first is set as CDATPFAD, where ZUMACH_EXPORT reads
// and writes; the second is passed to ZUMACH_BACKUP_TSR, which takes its folder as an argument.
// Cost, key cache, step hook and secrets are set through free functions and outlive a test, so
// SetUp and TearDown both reset what a neighbouring test could have left.
class TransferCipher : public ::testing::Test {
 protected:
  void SetUp() override {
    // The interactive limits of libsodium are 2 passes and 64 MiB. craft() writes the same two
    // numbers by hand, and the opslimit case of the fault test counts on the 2 when it flips a bit
    // to get 3.
    setTransferCostForTesting(TransferCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
    // Tests that count derivations must start with no key held from an earlier test.
    forgetTransferKeys();
    SETGLOBAL(key::CDATPFAD, data_.withSep());
  }
  void TearDown() override {
    setTransferStepHookForTesting({});
    // With no override, sealing goes back to its own limits, which the header test below reads as
    // 3 passes and 256 MiB.
    setTransferCostForTesting(std::nullopt);
    forgetTransferKeys();
    // Sealing and opening register the password for masking; without this the passwords of one
    // test would still be masked in the next.
    clearAddedSecrets();
  }
  fs::path data(const std::string& name) const { return data_.path() / name; }
  fs::path other(const std::string& name) const { return other_.path() / name; }

  TempFolder data_;
  TempFolder other_;
};

TEST(TransferNames, TheTargetExtensionOfEachDirectionAndArgument) {
  // The comparison is exact as to case: ".DBF" gives ".EX1", but ".dbf" falls through to ".EX2"
  // like an unknown extension. In direction 2 the fallback is ".CDX". A direction other than 1 or
  // 2 gives an empty string, which the callers need in order to refuse.
  struct Case {
    int direction;
    const char* extension;
    const char* target;
  } cases[] = {
      {1, ".FPT", ".EX3"}, {1, ".DBF", ".EX1"}, {1, ".CDX", ".EX2"}, {1, ".fpt", ".EX2"}, {1, ".dbf", ".EX2"},
      {1, ".TXT", ".EX2"}, {2, ".EX3", ".FPT"}, {2, ".EX1", ".DBF"}, {2, ".EX2", ".CDX"}, {2, ".ex1", ".CDX"},
      {2, ".EX4", ".CDX"}, {0, ".DBF", ""},     {3, ".EX1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction) + c.extension);
    EXPECT_EQ(transferTargetExtension(c.direction, c.extension), c.target);
  }
}

TEST_F(TransferCipher, RoundTripsAtTheChunkBoundariesGiveTheBytesBack) {
  // The sizes sit on both sides of the chunk size of 65536: one byte, one less, exactly one chunk,
  // and one more. The last makes two chunks of 65536 and 1 byte, so 34 bytes are added instead of
  // 17.
  struct Case {
    const char* plain;
    const char* sealArgument;
    const char* sealed;       // as written
    const char* openAs;       // as a reader names it
    const char* openArgument;
    const char* reopened;
    size_t size;
    // The fixed 39 bytes are 5 for magic and version, 8 for each of the two limits, 16 for the
    // salt and 2 for the name length. "Schueler.dbf" has 12 characters, so its header takes 39 +
    // 12 + 24 = 75 bytes; "Verbal_Trans.fpt" has 16 and takes 79.
    uintmax_t sealedSize;     // header (39 + name + 24) and 17 bytes per chunk
  } cases[] = {
      {"Schueler.dbf", ".DBF", "Schueler.EX1", "Schueler.ex1", ".EX1", "Schueler.DBF", 1, 75 + 1 + 17},
      {"Verbal_Trans.fpt", ".FPT", "Verbal_Trans.EX3", "Verbal_Trans.ex3", ".EX3", "Verbal_Trans.FPT", 65535,
       79 + 65535 + 17},
      {"Schueler.cdx", ".CDX", "Schueler.EX2", "Schueler.ex2", ".EX2", "Schueler.CDX", 65536, 75 + 65536 + 17},
      {"Verbal_Trans.dbf", ".DBF", "Verbal_Trans.EX1", "Verbal_Trans.ex1", ".EX1", "Verbal_Trans.DBF", 65537,
       79 + 65536 + 17 + 1 + 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    const std::string bytes = tableBytes(c.size);
    writeFile(data(c.plain), bytes);
    ASSERT_TRUE(ZUMACH_EXPORT(c.plain, 1, c.sealArgument, kCipherPassword));
    ASSERT_TRUE(fs::exists(data(c.sealed)));
    EXPECT_EQ(fs::file_size(data(c.sealed)), c.sealedSize);
    EXPECT_EQ(readFile(data(c.plain)), bytes) << "the source stays";
    // Opened in another folder, under the name a reader uses.
    fs::copy_file(data(c.sealed), other(c.sealed));
    ASSERT_TRUE(ZUMACH_BACKUP_TSR(c.openAs, 2, c.openArgument, kCipherPassword, other_.withSep()));
    // The exact set of names also shows that no temporary file is left and that the opened file
    // carries the upper-case extension, although the reader asked in lower case.
    EXPECT_EQ(namesIn(other_.path()), (std::set<std::string>{c.sealed, c.reopened}));
    EXPECT_EQ(readFile(other(c.reopened)), bytes);
    // The folder must be empty again for the next case, since the comparison of names above allows
    // just two files.
    fs::remove(other(c.sealed));
    fs::remove(other(c.reopened));
  }
}

TEST_F(TransferCipher, AFiftyMegabyteTableComesBackByteForByte) {
  MV_REQUIRE_TOOL(!programOnPath("cmp").empty(), "cmp");
  // 50 MiB are 52428800 bytes, which is exactly 800 chunks of 65536. This is where the 800 * 17 in
  // the expected size comes from.
  const size_t size = 50u << 20;
  std::string bytes = tableBytes(size, 'k');
  const std::string marker = "Lieselotte Mustermann-Oberhausen";
  // The replacement is as long as what it replaces, so the size stays the same. The marker begins
  // at byte 26214400, the first byte of chunk 401, and gives the search in the sealed file a
  // readable text to look for.
  bytes.replace(size / 2, marker.size(), marker);
  writeFile(data("Verbal.fpt"), bytes);
  ASSERT_TRUE(ZUMACH_EXPORT("Verbal.fpt", 1, ".FPT", kCipherPassword));
  EXPECT_EQ(fs::file_size(data("Verbal.EX3")), 39u + 10 + 24 + size + 800 * 17);
  const std::string sealed = readFile(data("Verbal.EX3"));
  EXPECT_EQ(sealed.find(marker), std::string::npos);
  EXPECT_EQ(sealed.find(kCipherPassword), std::string::npos);
  // The original moves out of the data folder before opening, so that it stays as the reference
  // for the comparison and cannot be taken for an older target in another spelling.
  fs::rename(data("Verbal.fpt"), other("Verbal.fpt"));
  ASSERT_TRUE(ZUMACH_EXPORT("Verbal.ex3", 2, ".EX3", kCipherPassword));
  EXPECT_TRUE(commandSucceeds("cmp -s '" + data("Verbal.FPT").string() + "' '" + other("Verbal.fpt").string() + "'"));
}

TEST_F(TransferCipher, ASetSharesOneSaltAndOneDerivationEachFileItsOwnStreamHeader) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"Faecherkanon.DBF", ".DBF"}, {"Faecherkanon.CDX", ".CDX"}, {"KLASSEN.DBF", ".DBF"}, {"KLASSEN.CDX", ".CDX"},
      {"VERBAL.DBF", ".DBF"},       {"VERBAL.CDX", ".CDX"},       {"VERBAL.FPT", ".FPT"},  {"Notenworte.dbf", ".DBF"},
      {"Notenworte.cdx", ".CDX"},   {"Schueler.dbf", ".DBF"},     {"Schueler.cdx", ".CDX"}, {"Zeitabschnitt.dbf", ".DBF"},
      {"Zeitabschnitt.cdx", ".CDX"}, {"Lehrer.fpt", ".FPT"}};
  ASSERT_EQ(files.size(), 14u);
  for (size_t i = 0; i < files.size(); ++i) writeFile(data(files[i].first), tableBytes(1000 + i));
  // The counter runs on over the whole process, so only differences between two readings mean
  // anything.
  const uint64_t before = transferDerivationsForTesting();
  std::set<std::string> salts, streamHeaders;
  std::vector<std::string> sealedNames;
  for (const auto& [file, argument] : files) {
    ASSERT_TRUE(ZUMACH_EXPORT(file, 1, argument, kCipherPassword)) << file;
    // Cutting four characters works because each name in the list ends in a dot and three letters.
    // The stem keeps its spelling and only the extension changes.
    const std::string sealedName = file.substr(0, file.size() - 4) + transferTargetExtension(1, argument);
    sealedNames.push_back(sealedName);
    const std::string sealed = readFile(data(sealedName));
    // The salt follows magic and version (5 bytes) and the two limits (8 each), hence offset 21.
    salts.insert(sealed.substr(21, 16));
    // The name length is stored low byte first. The casts to unsigned char keep a byte above 127
    // from turning negative before the shift and the OR.
    const size_t nameLength = static_cast<unsigned char>(sealed[37]) | static_cast<unsigned char>(sealed[38]) << 8;
    streamHeaders.insert(sealed.substr(39 + nameLength, 24));
  }
  EXPECT_EQ(transferDerivationsForTesting() - before, 1u);
  EXPECT_EQ(salts.size(), 1u);
  // Sharing a key across files is only sound while each stream starts from its own header, because
  // that header supplies the nonce. Fourteen different values for fourteen files show that none
  // was reused.
  EXPECT_EQ(streamHeaders.size(), 14u);
  // The reader of the same run needs no derivation; a new run needs one for the whole set.
  for (size_t i = 0; i < files.size(); ++i) fs::copy_file(data(sealedNames[i]), other(sealedNames[i]));
  // Run 0 still holds the key from sealing and derives nothing. Forgetting the keys at the end of
  // the pass puts run 1 in the position of a new process, which derives once for the first file
  // and uses that key for the other thirteen.
  for (int run = 0; run < 2; ++run) {
    const uint64_t start = transferDerivationsForTesting();
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string& name = sealedNames[i];
      const std::string ext = name.substr(name.size() - 4);
      ASSERT_TRUE(ZUMACH_BACKUP_TSR(name, 2, ext, kCipherPassword, other_.withSep())) << name;
      const std::string plain = name.substr(0, name.size() - 4) + transferTargetExtension(2, ext);
      EXPECT_EQ(readFile(other(plain)), tableBytes(1000 + i)) << name;
    }
    EXPECT_EQ(transferDerivationsForTesting() - start, run == 0 ? 0u : 1u);
    forgetTransferKeys();
  }
}

TEST_F(TransferCipher, SealingWritesModerateLimitsAndTheLayoutOfTheHeader) {
  // Takes back the cheap limits of SetUp, because this test is about the limits written when
  // nothing overrides them.
  setTransferCostForTesting(std::nullopt);
  writeFile(data("Schueler.dbf"), "abc");
  ASSERT_TRUE(ZUMACH_EXPORT("Schueler.dbf", 1, ".DBF", kCipherPassword));
  const std::string s = readFile(data("Schueler.EX1"));
  // 39 fixed bytes, 12 for the name, 24 for the stream header, 3 of content and 17 for the single
  // chunk make 95.
  ASSERT_EQ(s.size(), 39u + 12 + 24 + 3 + 17);
  EXPECT_EQ(s.substr(0, 5), std::string("MVXT\x01", 5));
  // The length is given explicitly because the literal contains zero bytes; without it the string
  // would end at the first one.
  EXPECT_EQ(s.substr(5, 8), std::string("\x03\0\0\0\0\0\0\0", 8));   // opslimit 3
  // The numbers are little-endian: 0x10 in the fourth byte is 0x10000000, or 268435456 bytes.
  EXPECT_EQ(s.substr(13, 8), std::string("\0\0\0\x10\0\0\0\0", 8));  // memlimit 256 MiB
  EXPECT_EQ(s.substr(37, 2), std::string("\x0c\0", 2));
  // The name is stored readable and in upper case, whatever the spelling on disk.
  EXPECT_EQ(s.substr(39, 12), "SCHUELER.DBF");
}

// An independent writer of the layout: what another program would have to write.
std::string craft(const std::string& password, const std::string& name, const std::string& plain, bool final) {
  // The header is built by hand and only libsodium is called, so that a change of the layout in
  // the program shows up here instead of being followed silently. The caller passes the name
  // already in upper case and the password already trimmed.
  unsigned char salt[16];
  randombytes_buf(salt, sizeof salt);
  unsigned char key[32];
  // The passes and memory used here must equal the two numbers written into the header below,
  // since a reader derives its key from the header.
  EXPECT_EQ(crypto_pwhash(key, sizeof key, password.data(), password.size(), salt, 2, 64u << 20,
                          crypto_pwhash_ALG_ARGON2ID13),
            0);
  std::string header("MVXT\x01", 5);
  header += std::string("\x02\0\0\0\0\0\0\0", 8);
  header += std::string("\0\0\0\x04\0\0\0\0", 8);
  header.append(reinterpret_cast<const char*>(salt), 16);
  // Only the low byte of the length is taken from the name and the high byte is fixed at zero, so
  // names must stay below 256 characters.
  header += static_cast<char>(name.size());
  header += '\0';
  header += name;
  crypto_secretstream_xchacha20poly1305_state st;
  unsigned char sh[24];
  crypto_secretstream_xchacha20poly1305_init_push(&st, sh, key);
  header.append(reinterpret_cast<const char*>(sh), 24);
  // The header is kept apart from the growing output because each push below needs it complete and
  // unchanged as additional data.
  std::string out = header;
  // For 70000 bytes the loop runs twice, with 65536 and 4464 bytes. An empty text would produce no
  // frame at all, so callers must pass at least one byte.
  for (size_t at = 0; at < plain.size(); at += 65536) {
    const size_t n = std::min<size_t>(65536, plain.size() - at);
    const bool last = at + n == plain.size();
    std::string frame(n + 17, '\0');
    // Each chunk is authenticated together with the whole header, so a change to any header byte
    // makes the first chunk fail. Only the last chunk may carry FINAL; with the argument false it
    // is tagged like the others, which looks like a file cut off at a chunk boundary.
    crypto_secretstream_xchacha20poly1305_push(
        &st, reinterpret_cast<unsigned char*>(frame.data()), nullptr,
        reinterpret_cast<const unsigned char*>(plain.data() + at), n, reinterpret_cast<const unsigned char*>(header.data()),
        header.size(), last && final ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
    out += frame;
  }
  return out;
}

TEST_F(TransferCipher, AFileOfTheDocumentedLayoutOpensAndOneWithoutFinalDoesNot) {
  const std::string plain = tableBytes(70000, 'q');
  writeFile(data("Schueler_Trans.EX1"), craft(kCipherPassword, "SCHUELER_TRANS.DBF", plain, true));
  ASSERT_TRUE(ZUMACH_EXPORT("Schueler_Trans.ex1", 2, ".EX1", "  Klasse#7b  ")) << "the password counts trimmed";
  EXPECT_EQ(readFile(data("Schueler_Trans.DBF")), plain);
  writeFile(data("Schueler_Trans.DBF"), "alt");
  // All chunks of this file are intact and only the closing tag is missing. The reader can know
  // this only at the very end, when the plain text is already decrypted, and still must not have
  // touched the target.
  writeFile(data("Schueler_Trans.EX1"), craft(kCipherPassword, "SCHUELER_TRANS.DBF", plain, false));
  const platform::Status opened = ZUMACH_EXPORT("Schueler_Trans.ex1", 2, ".EX1", kCipherPassword);
  EXPECT_EQ(opened.message(), std::string("Die Datei Schueler_Trans.ex1") + kMessageTail);
  EXPECT_EQ(readFile(data("Schueler_Trans.DBF")), "alt");
}

TEST_F(TransferCipher, EveryFaultIsFoundAndTheOlderTargetStaysByteForByte) {
  // Three chunks: 65536, 65536 and 18928 bytes. Header 79 bytes ("VERBAL_TRANS.DBF"), frames of
  // 65553, 65553 and 18945 bytes.
  const std::string plain = tableBytes(150000, 'v');
  writeFile(data("Verbal_Trans.dbf"), plain);
  writeFile(data("Verbal_Trans.fpt"), tableBytes(3000, 'm'));
  ASSERT_TRUE(ZUMACH_EXPORT("Verbal_Trans.dbf", 1, ".DBF", kCipherPassword));
  ASSERT_TRUE(ZUMACH_EXPORT("Verbal_Trans.fpt", 1, ".FPT", kCipherPassword));
  const std::string good = readFile(data("Verbal_Trans.EX1"));
  ASSERT_EQ(good.size(), 79u + 65553 + 65553 + 18945);
  const std::string memo = readFile(data("Verbal_Trans.EX3"));
  // Changes a single bit in a copy, so each case differs from the good file in one place only.
  auto flip = [&](size_t at) {
    std::string s = good;
    s[at] = static_cast<char>(s[at] ^ 0x01);
    return s;
  };
  // Overwrites one of the two limits in a copy, low byte first: offset 5 holds the passes, offset
  // 13 the memory.
  auto le = [&](size_t at, uint64_t v) {
    std::string s = good;
    for (int i = 0; i < 8; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
    return s;
  };
  // The starts of the three frames: 79, 65632 and 131185. A frame is one encrypted tag byte, the
  // content and 16 bytes of authentication, so c2 - 5 lies in the authentication bytes of chunk 1.
  const size_t c1 = 79, c2 = 79 + 65553, c3 = 79 + 2 * 65553;
  struct Case {
    const char* what;
    std::string sealed;          // written as the file below; "\x01" = no file
    const char* file = "Verbal_Trans.ex1";
    const char* password = kCipherPassword;
    const char* target = "Verbal_Trans.DBF";
  };
  // A marker of its own is needed for "write no file", because the empty string already stands for
  // an existing file of zero length.
  const std::string none = "\x01";
  // The cases go through the file from front to back, then change its length and the order of its
  // frames. Dropping the last frame or swapping two leaves every frame intact in itself; only the
  // missing FINAL or the running state of the stream gives it away. The memo file is validly
  // sealed with the right password, but its header names another file.
  std::vector<Case> cases = {
      {"wrong password", good, "Verbal_Trans.ex1", "Klasse#7c"},
      {"wrong password in other case", good, "Verbal_Trans.ex1", "klasse#7b"},
      {"magic", flip(0)},
      {"version", flip(4)},
      {"opslimit within the range", flip(5)},  // 2 -> 3: the header no longer matches the tags
      {"memlimit", flip(15)},
      {"salt", flip(21)},
      {"salt, last byte", flip(36)},
      {"name length", flip(37)},
      {"name", flip(45)},
      {"stream header", flip(60)},
      {"chunk 1, its tag byte", flip(c1)},
      {"chunk 1", flip(c1 + 3000)},
      {"chunk 2", flip(c2 + 65000)},
      {"chunk 3", flip(c3 + 100)},
      {"authentication tag of the last chunk", flip(good.size() - 1)},
      {"authentication tag of chunk 1", flip(c2 - 5)},
      {"last chunk cut by a byte", good.substr(0, good.size() - 1)},
      {"last chunk cut to its half", good.substr(0, c3 + 9000)},
      {"FINAL dropped with the last chunk", good.substr(0, c3)},
      {"one byte appended", good + "x"},
      {"a whole chunk appended", good + good.substr(c2, 65553)},
      {"chunks 1 and 2 swapped", good.substr(0, c1) + good.substr(c2, 65553) + good.substr(c1, 65553) + good.substr(c3)},
      {"header only", good.substr(0, 79)},
      {"header cut", good.substr(0, 50)},
      {"header asking for 4 GB", le(13, uint64_t{4} << 30)},
      {"header asking for 16 passes", le(5, 16)},
      {"header asking for 1 pass", le(5, 1)},
      {"header asking for 1 MB", le(13, 1u << 20)},
      {"the memo file under the table's name", memo},
      {"missing source", none},
      {"empty source", ""},
      {"wrong password, empty", good, "Verbal_Trans.ex1", "   "},
  };
  // "Verbal_Trans.ex1" renamed "Schueler_Trans.ex1".
  cases.push_back({"renamed", good, "Schueler_Trans.ex1", kCipherPassword, "Schueler_Trans.DBF"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder, so neither a sealed file nor a target of the case
    // before can influence it.
    fs::remove_all(other_.path());
    fs::create_directories(other_.path());
    const std::string sealedName = std::string(c.file).substr(0, std::string(c.file).size() - 4) + ".EX1";
    if (c.sealed != none) writeFile(other(sealedName), c.sealed);
    // The text contains the name of the case, so a target left over from another case would not
    // pass as untouched.
    const std::string older = "eine ältere Datei " + std::string(c.what);
    writeFile(other(c.target), older);
    const std::set<std::string> before = namesIn(other_.path());
    const platform::Status opened = ZUMACH_BACKUP_TSR(c.file, 2, ".EX1", c.password, other_.withSep());
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.message(), std::string("Die Datei ") + c.file + kMessageTail);
    EXPECT_EQ(readFile(other(c.target)), older);
    EXPECT_EQ(namesIn(other_.path()), before) << "no temporary file stays";
  }
  // The good file opens in the same folder afterwards.
  fs::remove_all(other_.path());
  fs::create_directories(other_.path());
  // Opening the good file after all the refusals shows that they leave no state behind that blocks
  // the right password.
  writeFile(other("Verbal_Trans.EX1"), good);
  ASSERT_TRUE(ZUMACH_BACKUP_TSR("Verbal_Trans.ex1", 2, ".EX1", kCipherPassword, other_.withSep()));
  EXPECT_EQ(readFile(other("Verbal_Trans.DBF")), plain);
}

TEST_F(TransferCipher, SealingAMissingOrEmptySourceFailsAndLeavesTheOlderTarget) {
  struct Case {
    const char* what;
    bool present;
    const char* password;
    const char* message;
  } cases[] = {
      {"missing", false, kCipherPassword, "Die Datei Schueler.dbf fehlt oder ist leer."},
      {"empty", true, kCipherPassword, "Die Datei Schueler.dbf fehlt oder ist leer."},
      {"no password", true, "  ", "Für die Datei Schueler.dbf ist kein Passwort angegeben."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(data("Schueler.dbf"));
    // The source is empty where the password is good and filled where the password is blank, so
    // each case has exactly one fault.
    if (c.present) writeFile(data("Schueler.dbf"), std::string(c.password) == kCipherPassword ? "" : "abc");
    writeFile(data("Schueler.EX1"), "ältere Fassung");
    const platform::Status sealed = ZUMACH_EXPORT("Schueler.dbf", 1, ".DBF", c.password);
    EXPECT_EQ(sealed.message(), c.message);
    EXPECT_EQ(readFile(data("Schueler.EX1")), "ältere Fassung");
  }
  // The last case leaves a filled source behind. The call with direction 3 below relies on it: the
  // direction is then the only thing wrong.
  EXPECT_EQ(namesIn(data_.path()), (std::set<std::string>{"Schueler.EX1", "Schueler.dbf"}));
  EXPECT_EQ(ZUMACH_EXPORT("Schueler.dbf", 3, ".DBF", kCipherPassword).message(),
            "Die Datei Schueler.dbf kann nicht umgewandelt werden.");
  // Without a data folder nothing is looked for, least of all in the file system's root.
  SETGLOBAL(key::CDATPFAD, std::string());
  EXPECT_EQ(ZUMACH_EXPORT("Schueler.dbf", 1, ".DBF", kCipherPassword).message(),
            "Für die Datei Schueler.dbf ist kein Ordner angegeben.");
  EXPECT_EQ(ZUMACH_BACKUP_TSR("Schueler.ex1", 2, ".EX1", kCipherPassword, "").message(),
            "Für die Datei Schueler.ex1 ist kein Ordner angegeben.");
}

TEST_F(TransferCipher, ATargetInAnotherSpellingIsReplacedUnderItsSpelling) {
  // Sealing would name its target "Schueler.EX1", but the older file is found without regard to
  // case and its name is kept. Two files differing only in case would otherwise lie side by side,
  // and a later reader could pick the outdated one.
  writeFile(data("Schueler.dbf"), "neu");
  writeFile(data("schueler.ex1"), "alt");
  ASSERT_TRUE(ZUMACH_EXPORT("Schueler.dbf", 1, ".DBF", kCipherPassword));
  EXPECT_EQ(namesIn(data_.path()), (std::set<std::string>{"Schueler.dbf", "schueler.ex1"}));
  fs::rename(data("Schueler.dbf"), other("Schueler.dbf"));
  // With no older table in the folder, the new name takes its stem from the name passed in, not
  // from the sealed file on disk.
  ASSERT_TRUE(ZUMACH_EXPORT("SCHUELER.EX1", 2, ".EX1", kCipherPassword));
  EXPECT_EQ(readFile(data("SCHUELER.DBF")), "neu");
}

// The child of a kill case: the hook ends it with SIGKILL at the chosen step.
int killedAt(TransferStep at, uint64_t chunk, const std::function<void()>& work) {
  // The child inherits the keys already derived and the paths of the fixture. It ends by SIGKILL
  // or _exit, so no destructor and no test framework code runs a second time in it.
  const pid_t pid = ::fork();
  if (pid == 0) {
    setTransferStepHookForTesting([at, chunk](TransferStep s, uint64_t n) {
      if (s == at && n == chunk) ::kill(::getpid(), SIGKILL);
    });
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A result of -1 means that the work ran to its end without reaching the chosen step. Comparing
  // with SIGKILL therefore also proves that the step exists.
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

TEST_F(TransferCipher, AKillAtAnyStepLeavesTheTargetOldOrWhole) {
  // Old and new content both take three chunks (140000 is 65536 + 65536 + 8928), so the steps for
  // chunks 1 to 3 are reached whichever is processed.
  const std::string oldPlain = tableBytes(140000, 'o');
  const std::string newPlain = tableBytes(150000, 'n');
  writeFile(data("Schueler.dbf"), oldPlain);
  ASSERT_TRUE(ZUMACH_EXPORT("Schueler.dbf", 1, ".DBF", kCipherPassword));  // the key is derived before the forks
  const std::string oldSealed = readFile(data("Schueler.EX1"));
  writeFile(data("Schueler.dbf"), newPlain);
  ASSERT_TRUE(ZUMACH_EXPORT("Schueler.dbf", 1, ".DBF", kCipherPassword));
  const std::string newSealed = readFile(data("Schueler.EX1"));
  // The rename is the dividing line: a kill before it must leave the old target, a kill after it
  // the complete new one.
  struct Case {
    TransferStep step;
    uint64_t chunk;
    bool whole;
  } cases[] = {
      {TransferStep::TempOpened, 0, false},  {TransferStep::ChunkWritten, 1, false},
      {TransferStep::ChunkWritten, 2, false}, {TransferStep::ChunkWritten, 3, false},
      {TransferStep::Flushed, 0, false},     {TransferStep::Renamed, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.step)) + "/" + std::to_string(c.chunk));
    // Sealing over an older sealed file.
    writeFile(data("Schueler.EX1"), oldSealed);
    ASSERT_EQ(killedAt(c.step, c.chunk, [] { (void)ZUMACH_EXPORT("Schueler.dbf", 1, ".DBF", kCipherPassword); }), SIGKILL);
    const std::string sealed = readFile(data("Schueler.EX1"));
    // Two sealings of the same table differ in their stream header, so the new file cannot be
    // compared with newSealed. It is opened and its content compared instead.
    if (c.whole) {
      fs::copy_file(data("Schueler.EX1"), other("Schueler.EX1"), fs::copy_options::overwrite_existing);
      ASSERT_TRUE(ZUMACH_BACKUP_TSR("Schueler.ex1", 2, ".EX1", kCipherPassword, other_.withSep()));
      EXPECT_EQ(readFile(other("Schueler.DBF")), newPlain);
    } else {
      EXPECT_EQ(sealed, oldSealed);
    }
    // What the kill left beside the target is a temporary file of ours, which the next run removes.
    size_t ours = 0;
    for (const std::string& name : namesIn(data_.path())) ours += name.starts_with(platform::kTempPrefix) ? 1 : 0;
    // Up to the rename the temporary file exists beside the target; the rename turns it into the
    // target, so none is left.
    EXPECT_EQ(ours, c.whole ? 0u : 1u);
    ASSERT_TRUE(ZUMACH_EXPORT("Schueler.dbf", 1, ".DBF", kCipherPassword));
    EXPECT_EQ(namesIn(data_.path()), (std::set<std::string>{"Schueler.dbf", "Schueler.EX1"}));
    // Opening over an older plain table.
    writeFile(other("Schueler.EX1"), newSealed);
    writeFile(other("Schueler.DBF"), oldPlain);
    ASSERT_EQ(killedAt(c.step, c.chunk,
                       [this] { (void)ZUMACH_BACKUP_TSR("Schueler.ex1", 2, ".EX1", kCipherPassword, other_.withSep()); }),
              SIGKILL);
    EXPECT_EQ(readFile(other("Schueler.DBF")), c.whole ? newPlain : oldPlain);
    // The next run overwrites what the killed one left.
    ASSERT_TRUE(ZUMACH_BACKUP_TSR("Schueler.ex1", 2, ".EX1", kCipherPassword, other_.withSep()));
    EXPECT_EQ(readFile(other("Schueler.DBF")), newPlain);
    EXPECT_EQ(namesIn(other_.path()), (std::set<std::string>{"Schueler.DBF", "Schueler.EX1"}));
  }
}

TEST_F(TransferCipher, ThePasswordIsASecretAndInNoSealedFile) {
  writeFile(data("Schueler.dbf"), std::string("Passwort: ") + "x");
  ASSERT_TRUE(ZUMACH_EXPORT("Schueler.dbf", 1, ".DBF", "  Geheim#42  "));
  // The password was passed with blanks and is masked in its trimmed form. The mask has eight
  // characters for a password of nine, so it does not give away the length.
  EXPECT_EQ(maskSecrets("Fehler bei Geheim#42 in der Datei"), "Fehler bei ******** in der Datei");
  EXPECT_EQ(readFile(data("Schueler.EX1")).find("Geheim#42"), std::string::npos);
  // Two passwords, two keys; a wrong password is never answered from the key of the right one.
  const uint64_t before = transferDerivationsForTesting();
  EXPECT_TRUE(ZUMACH_EXPORT("Schueler.ex1", 2, ".EX1", "Geheim#42"));
  EXPECT_EQ(transferDerivationsForTesting() - before, 0u);
  // The salt is the same as before, so a key looked up by salt alone would have opened the file.
  // The one derivation counted below shows that the password takes part in the lookup.
  EXPECT_FALSE(ZUMACH_EXPORT("Schueler.ex1", 2, ".EX1", "Geheim#43"));
  EXPECT_EQ(transferDerivationsForTesting() - before, 1u);
}

TEST_F(TransferCipher, ThePasswordIsInNoSealedFileSettingsFileOrErrorLog) {
  // A package: the verifier into "Tessaron.ini", the tables sealed, a return set opened; then an
  // error that names the password reaches the log.
  SETGLOBAL(key::CINIPFAD, data_.withSep());
  // Sends VOERROR.LOG into the folder of the test, where it is searched below.
  setDefaultFolder(data_.path().string());
  setErrorLogging(true);
  // The error report would otherwise wait for an answer and could end the process; both ways out
  // are replaced so that the test goes on after MYDEFERROR.
  const ErrorDialogFn previous = setErrorDialog([](const ErrorDialogRequest&) { return 1; });
  const TerminateFn previousEnd = setTerminate([](int) {});
  ASSERT_TRUE(iniWriteString(data_.withSep() + "Tessaron.ini", "Setup", "Passwort", makePasswordVerifier("  Klasse#7b ")));
  // The table itself contains the password, so the search below also fails if any content reaches
  // the sealed file unencrypted.
  writeFile(data("Schueler.dbf"), tableBytes(70000) + "Klasse#7b");
  writeFile(data("Schueler.cdx"), tableBytes(3000));
  ASSERT_TRUE(ZUMACH_EXPORT("Schueler.dbf", 1, ".DBF", "Klasse#7b "));
  ASSERT_TRUE(ZUMACH_EXPORT("Schueler.cdx", 1, ".CDX", "Klasse#7b "));
  fs::remove(data("Schueler.dbf"));
  fs::remove(data("Schueler.cdx"));
  ASSERT_TRUE(ZUMACH_EXPORT("Schueler.ex1", 2, ".EX1", "Klasse#7b"));
  EXPECT_FALSE(ZUMACH_EXPORT("Schueler.ex2", 2, ".EX2", "Klasse#7x"));
  ErrorInfo e;
  e.genCode = kGenArg;
  e.arg = "Klasse#7b";
  e.description = "Die Datei Schueler.ex1 mit Klasse#7b ist nicht lesbar";
  MYDEFERROR(e);
  // The replaced functions are put back before the assertion on the log, which leaves the test at
  // once when it fails.
  setErrorDialog(previous);
  setTerminate(previousEnd);
  setDefaultFolder("");
  ASSERT_TRUE(fs::exists(data("VOERROR.LOG")));
  EXPECT_TRUE(matchesPasswordVerifier(GETPW(), "Klasse#7b"));
  EXPECT_FALSE(matchesPasswordVerifier(GETPW(), "Klasse#7"));
  for (const char* name : {"Tessaron.ini", "Schueler.EX1", "Schueler.EX2", "VOERROR.LOG"}) {
    SCOPED_TRACE(name);
    const std::string bytes = readFile(data(name));
    // A search in an empty file would succeed without proving anything, so each file must have
    // content.
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("Klasse#7b"), std::string::npos);
    // The shorter piece also finds the password with its first or last character lost or its
    // capital changed, and the wrong password used above.
    EXPECT_EQ(bytes.find("lasse#7"), std::string::npos);
  }
}

}  // namespace
}  // namespace mv::testing
