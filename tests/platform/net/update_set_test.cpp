// The signed manifest of an update folder: hashes, the sha256sum form, file lists, signatures raw and
// hex, a set signed with openssl, and every way a set is not genuine.
#include <gtest/gtest.h>

#include "platform/net/update_set.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"
#include "tests/support/update_fixture.h"

namespace mv::net {
namespace {

using mv::testing::TempFolder;
using mv::testing::writeFile;

TEST(UpdateSet, Sha256OfFiles) {
  TempFolder t;
  writeFile(t.path() / "abc", "abc");
  writeFile(t.path() / "leer", "");
  // The known SHA-256 of "abc", followed by that of an empty file, which is a valid input. A
  // missing file gives no value instead, so the two cannot be mixed up.
  EXPECT_EQ(sha256OfFile(t.path() / "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256OfFile(t.path() / "leer"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_FALSE(sha256OfFile(t.path() / "fehlt"));
}

TEST(UpdateSet, ManifestLines) {
  const std::string h(64, 'a');
  // The form is that of sha256sum: 64 lowercase hex digits, two spaces, a plain name. The result
  // maps the name to its hash.
  const auto ok = parseManifest(h + "  version.inf\n" + std::string(64, '0') + "  a.dll\n");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->size(), 2u);
  EXPECT_EQ(ok->at("a.dll"), std::string(64, '0'));
  EXPECT_TRUE(parseManifest(""));
  // One fault per entry: a single space, a parent step, uppercase digits, 63 digits, the same name
  // twice, no name, the star of binary mode, a blank line. One bad line rejects the whole text; a
  // name listed twice would leave open which hash counts.
  for (const std::string& bad : std::vector<std::string>{h + " a.dll\n", h + "  ../a.dll\n", std::string(64, 'A') + "  a.dll\n",
                                h.substr(1) + "  a.dll\n", h + "  a.dll\n" + h + "  a.dll\n", h + "  \n",
                                h + " *a.dll\n", "\n"})
    EXPECT_FALSE(parseManifest(bad)) << bad;
}

TEST(UpdateSet, FileListEntries) {
  // Either line end is accepted and blanks around the parts are cut. Lines without exactly one
  // semicolon, here "x;y;z", "none" and the empty one, are skipped and do not spoil the list,
  // unlike in the manifest.
  const auto e = fileListEntries("a.dll;100\r\n b.dat ; 20 \r\nx;y;z\r\nnone\r\n\r\nc.txt;abc\r\nd;12kB");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"a.dll", "100"}, {"b.dat", "20"}, {"c.txt", "abc"}, {"d", "12kB"}};
  EXPECT_EQ(e, expected);
  // The list keeps sizes as text, and sizeValue reads the leading digits: "12kB" gives 12, and
  // "abc" gives 0 without an error.
  EXPECT_EQ(sizeValue("100"), 100u);
  EXPECT_EQ(sizeValue("abc"), 0u);
  EXPECT_EQ(sizeValue(" 12kB"), 12u);
  EXPECT_EQ(sizeValue(""), 0u);
}

TEST(UpdateSet, SignatureRawOrHex) {
  const auto key = mv::testing::makeUpdateKey();
  const std::string raw = mv::testing::signBytes(key, "Nachricht");
  // An Ed25519 signature has 64 bytes, which makes 128 hex digits and the closing zero that
  // sodium_bin2hex writes.
  char hex[129];
  sodium_bin2hex(hex, sizeof hex, reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
  EXPECT_TRUE(verifyDetachedSignature("Nachricht", raw, key.publicHex));
  // The line end that an editor or tool leaves behind the hex digits is tolerated.
  EXPECT_TRUE(verifyDetachedSignature("Nachricht", std::string(hex) + "\r\n", key.publicHex));
  EXPECT_FALSE(verifyDetachedSignature("Nachrichz", raw, key.publicHex));
  EXPECT_FALSE(verifyDetachedSignature("Nachricht", raw, mv::testing::makeUpdateKey().publicHex));
  // With 63 bytes it is neither a raw signature nor 128 hex digits.
  EXPECT_FALSE(verifyDetachedSignature("Nachricht", raw.substr(1), key.publicHex));
  EXPECT_FALSE(verifyDetachedSignature("Nachricht", raw, ""));
}

class UpdateSetFolder : public ::testing::Test {
 protected:
  // Writes the complete signed set anew. The key is made once per test object, so a repeated call
  // signs with the same key and check() still fits.
  void SetUp() override {
    mv::testing::writeSignedUpdate(t_.path(), key_, mv::testing::versionInf("9.2.007"),
                                   {{"a.dll", "AAAA"}, {"mrvupdate.exe", "updater"}, {"alt.pck", "paket"}});
  }
  UpdateSetCheck check() { return verifyUpdateSet(t_.path(), key_.publicHex); }
  TempFolder t_;
  mv::testing::UpdateKey key_ = mv::testing::makeUpdateKey();
};

TEST_F(UpdateSetFolder, AGenuineSetPassesAndAnErasedPackageIsNoLoss) {
  EXPECT_TRUE(check().ok) << check().failure;
  // The package stays in list and manifest. Its absence is accepted, whereas a missing
  // mrvupdate.exe is a failure in the next test.
  std::filesystem::remove(t_.path() / "alt.pck");
  EXPECT_TRUE(check().ok) << check().failure;
}

TEST_F(UpdateSetFolder, EveryDeviationFails) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> change;
    const char* failure;
  };
  // The first row keeps the length at 4 bytes, so only the hash can notice it. Version file and
  // file list are covered by the manifest like the other files. A changed manifest breaks its
  // signature, and a missing manifest or signature gives that same message.
  const Case cases[] = {
      {"changed byte", [](const auto& f) { writeFile(f / "a.dll", "AAAB"); },
       "Datei a.dll ist beschädigt oder nicht echt."},
      {"longer file", [](const auto& f) { writeFile(f / "a.dll", "AAAAA"); },
       "Datei a.dll ist beschädigt oder nicht echt."},
      {"missing file", [](const auto& f) { std::filesystem::remove(f / "mrvupdate.exe"); },
       "Datei mrvupdate.exe nicht gefunden."},
      {"changed version file", [](const auto& f) { writeFile(f / "version.inf", "[VERSIONINFO]\r\nThisVersion=9.9.9\r\n"); },
       "Datei version.inf ist beschädigt oder nicht echt."},
      {"file added to the list", [](const auto& f) {
         writeFile(f / "filelist.inf", mv::testing::readFile(f / "filelist.inf") + "neu.dll;3\r\n");
       }, "Datei filelist.inf ist beschädigt oder nicht echt."},
      {"changed manifest", [](const auto& f) {
         writeFile(f / "Update.sha256", mv::testing::readFile(f / "Update.sha256") + std::string(64, 'b') + "  x\n");
       }, "Das Verzeichnis der Update-Dateien fehlt oder ist nicht echt."},
      {"no signature", [](const auto& f) { std::filesystem::remove(f / "Update.sha256.sig"); },
       "Das Verzeichnis der Update-Dateien fehlt oder ist nicht echt."},
      {"no manifest", [](const auto& f) { std::filesystem::remove(f / "Update.sha256"); },
       "Das Verzeichnis der Update-Dateien fehlt oder ist nicht echt."},
  };
  for (const Case& c : cases) {
    // Each row starts from an intact set; otherwise the damage of an earlier row would decide the
    // result of the later ones.
    SetUp();
    c.change(t_.path());
    const UpdateSetCheck r = check();
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.failure, c.failure) << c.what;
  }
  SetUp();
  // The set is whole again, so only the foreign key can be the reason for the refusal.
  EXPECT_FALSE(verifyUpdateSet(t_.path(), mv::testing::makeUpdateKey().publicHex).ok);
}

TEST_F(UpdateSetFolder, AManifestLineForAnUnlistedFileFails) {
  // Signed, but naming a file that the list does not hold.
  mv::testing::writeSignedUpdate(t_.path(), key_, mv::testing::versionInf("9.2.007"), {{"a.dll", "AAAA"}});
  const std::string manifest = mv::testing::readFile(t_.path() / "Update.sha256") +
                               mv::testing::sha256Hex("x") + "  extra.dll\n";
  writeFile(t_.path() / "Update.sha256", manifest);
  // The longer manifest is signed again. With the old signature the check would already stop
  // there, and the comparison with the file list would not be reached.
  writeFile(t_.path() / "Update.sha256.sig", mv::testing::signBytes(key_, manifest));
  EXPECT_EQ(check().failure, "Datei extra.dll ist nicht in der Dateiliste.");
}

TEST_F(UpdateSetFolder, TheRenamedVersionFileOfTheFormsUpdate) {
  // The manifest still names version.inf. The third argument tells the check under which name that
  // file lies in the folder, and its content must match the hash as before.
  std::filesystem::rename(t_.path() / "version.inf", t_.path() / "Formularversion.inf");
  EXPECT_FALSE(check().ok);
  EXPECT_TRUE(verifyUpdateSet(t_.path(), key_.publicHex, "Formularversion.inf").ok);
}

// The maker signs with openssl and checks with sha256sum: both must agree with us.
TEST(UpdateSetOpenssl, SignedWithOpensslAndCheckedBySha256sum) {
  MV_REQUIRE_TOOL(!mv::testing::programOnPath("openssl").empty(), "openssl");
  TempFolder t;
  const auto& f = t.path();
  writeFile(f / "version.inf", mv::testing::versionInf("9.2.007"));
  // The sizes are those of the two files written below: "AAAA" has 4 bytes, "updater" has 7.
  writeFile(f / "filelist.inf", "a.dll;4\r\nmrvupdate.exe;7\r\n");
  writeFile(f / "a.dll", "AAAA");
  writeFile(f / "mrvupdate.exe", "updater");
  // The tools run inside the folder so that sha256sum prints bare names; a name with a path would
  // be refused by parseManifest.
  const std::string in = "cd '" + f.string() + "' && ";
  writeFile(f / "Update.sha256",
            mv::testing::commandOutput(in + "sha256sum version.inf filelist.inf a.dll mrvupdate.exe"));
  ASSERT_TRUE(mv::testing::commandSucceeds(in + "openssl genpkey -algorithm ed25519 -out key.pem"));
  // Ed25519 signs the message itself and not a hash made beforehand, hence -rawin. The signature
  // file is raw, the form that verifyUpdateSet must accept next to hex.
  ASSERT_TRUE(mv::testing::commandSucceeds(
      in + "openssl pkeyutl -sign -rawin -inkey key.pem -in Update.sha256 -out Update.sha256.sig"));
  // The public key: the last 32 bytes of its DER form.
  const std::string hex = mv::testing::commandOutput(
      in + "openssl pkey -in key.pem -pubout -outform DER | tail -c 32 | od -An -tx1 | tr -d ' \\n'");
  // 32 bytes make 64 hex digits. Stopping here keeps a failed command from looking like a wrong
  // signature.
  ASSERT_EQ(hex.size(), 64u) << hex;
  EXPECT_TRUE(mv::testing::commandSucceeds(in + "sha256sum -c --quiet Update.sha256"));
  const UpdateSetCheck ok = verifyUpdateSet(f, hex);
  EXPECT_TRUE(ok.ok) << ok.failure;
  // One byte changes and the length stays, so both sides have to find it by the hash.
  writeFile(f / "a.dll", "AAAB");
  EXPECT_FALSE(mv::testing::commandSucceeds(in + "sha256sum -c --quiet Update.sha256"));
  EXPECT_FALSE(verifyUpdateSet(f, hex).ok);
}

}  // namespace
}  // namespace mv::net
