// The shared library libwortlux.so as a host loads it (host_loader.h): dlopen beside the program or
// from its registration, the four entry points by name, the three classes from DllGetClassObject, members by dispatch identifier and by name,
// WordBookLoadEnd after "de_de20062.oxd" loads from the library's folder, DllCanUnloadNow, and the
// registration written and removed again.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

#include "platform/os/registry.h"
#include "spellcheck/control/host_loader.h"
#include "tests/spellcheck/automation_client.h"
#include "tests/spellcheck/control_fixture.h"
#include "tests/spellcheck/host_fixture.h"

namespace mv::spellcheck {
namespace {

const std::string kLibraryFile = std::string(MEROVISTA_BINARY_DIR) + "/app/libwortlux.so";

// Loaded once and never unloaded, as the host loads it.
const LoadedLibrary& library() { return LoadAutomationLibrary(kLibraryFile); }

HResult libraryClassObject(const Guid& clsid, const Guid& iid, void** out) {
  return library().getClassObject(&clsid, &iid, out);
}

TEST(WortluxLibrary, ExportsItsFourEntryPointsOnly) {
  const LoadedLibrary& lib = library();
  ASSERT_TRUE(lib.ok()) << lib.error;
  EXPECT_EQ(&LoadAutomationLibrary(kLibraryFile), &lib);  // loaded once
  void* h = ::dlopen(kLibraryFile.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(::dlsym(h, "_ZN2mv10spellcheck14GetClassObjectERKNS0_4GuidES3_PPv"), nullptr);  // hidden
  ::dlclose(h);  // drops the count RTLD_NOLOAD added; the first load keeps it
}

TEST(WortluxLibrary, ClassesMembersEventsAndTheObjectCount) {
  const LoadedLibrary& lib = library();
  ASSERT_TRUE(lib.ok()) << lib.error;
  EXPECT_EQ(lib.canUnloadNow(), kOk);
  {
    ClientObject control(CreateByClassFactory(&libraryClassObject, kClsidOrtholux));
    ClientObject hive(CreateByClassFactory(&libraryClassObject, kClsidCHive));
    ClientObject errors(CreateByClassFactory(&libraryClassObject, kClsidCErrorCollection));
    ASSERT_TRUE(control);
    ASSERT_TRUE(hive);
    ASSERT_TRUE(errors);
    void* affix = reinterpret_cast<void*>(1);
    EXPECT_EQ(lib.getClassObject(&kClsidAffix, &kIidClassFactory, &affix), kClassNotAvailable);
    EXPECT_EQ(lib.canUnloadNow(), kFalseResult);

    // Members by identifier and by name.
    ASSERT_EQ(control.persist()->InitNew(), kOk);
    EXPECT_EQ(control.get(0x68030002), Variant(u"400"));
    EXPECT_EQ(control.getByName(u"correctiondialogactions"), Variant::i4(63));
    control.putByName(u"UILanguage", Variant::i4(1));
    EXPECT_EQ(control.get(0x68030005), Variant::i4(1));
    EXPECT_EQ(control.callByName(u"GetPhoneticCode", {Variant(u"Haus")}), Variant(u"HS"));
    hive.callByName(u"Add", {Variant(u"Eintrag"), Variant(u"Schluessel")});
    EXPECT_EQ(hive.getByName(u"count"), Variant::i4(1));
    EXPECT_EQ(hive.get(0, {Variant(u"Schluessel")}), Variant(u"Eintrag"));
    EXPECT_EQ(errors.get(0x68030000), Variant::i4(0));

    // Without a word processor: False, 50001 from "Vidorevo" in the library's error information.
    EXPECT_EQ(control.call(0x6003001a, {Variant::i4(1)}), Variant::boolean(false));
    AutomationErrorInfo info;
    ASSERT_EQ(control.errorInfo()->GetErrorInfo(&info), kOk);
    EXPECT_EQ(info.number, 50001);
    EXPECT_EQ(info.description, u"Kann Word Objekt nicht erstellen");
    EXPECT_EQ(info.source, u"Vidorevo");
    EXPECT_EQ(control.get(0x6803000a), Variant::i4(0));

    // The German dictionary from the library's own folder, as the text-entry dialog loads it.
    TestSite site;
    ASSERT_EQ(control.siteUser()->SetClientSite(&site), kOk);
    EventRecorder* sink = new EventRecorder();
    uint32_t cookie = 0;
    ASSERT_EQ(control.events()->Advise(sink, &cookie), kOk);
    control.put(0x68030008, Variant(u""));                  // WordBookPath
    control.put(0x68030009, Variant(u"de_de20062.oxd"));    // WordBookName
    EXPECT_EQ(control.call(0x6003001a, {Variant::i4(0)}), Variant::boolean(true));
    EXPECT_TRUE(sink->received.empty());
    ASSERT_TRUE(waitFor([&] { return !sink->received.empty(); }, 300000));
    EXPECT_EQ(sink->received, std::vector<int32_t>{7});  // WordBookLoadEnd
    EXPECT_TRUE(site.boxes.empty());
    Variant alternate;
    DispParams p{DispArg::byValue(Variant(u"Klasenarbeit")), DispArg::byRef(alternate)};
    Variant result;
    ASSERT_EQ(control.get()->Invoke(0x60030020, kDispatchMethod, p, &result, nullptr), kOk);
    EXPECT_EQ(result, Variant::boolean(true));
    ASSERT_EQ(alternate.type(), VariantType::StringArray);
    EXPECT_NE(std::find(alternate.strings().begin(), alternate.strings().end(), u"Klassenarbeit"),
              alternate.strings().end());

    // The check members of the library: a string with its positions by reference, then the text area
    // through a site that knows the program's host table.
    Variant text(u"Die Schülerin hat Fortschrite gemacht."), from = Variant::i4(0), to = Variant::i4(1);
    DispParams s{DispArg::byRef(text), DispArg::byRef(from), DispArg::byRef(to)};
    ASSERT_EQ(control.get()->Invoke(control.idOf(u"SpellCheckString"), kDispatchMethod, s, &result, nullptr), kOk);
    EXPECT_EQ(result, Variant::boolean(true));
    EXPECT_EQ(from.toInt32(), 18);
    EXPECT_EQ(to.toInt32(), 29);
    HostSite hosts;
    ASSERT_EQ(control.siteUser()->SetClientSite(&hosts), kOk);
    platform::RichTextArea area;
    area.loadRtf("Die Schülerin hat Fortschrite gemacht.");
    EXPECT_EQ(control.call(0x6003000f, {Variant::i4(area.hostHandle()), Variant::i4(3)}), Variant::boolean(false));
    EXPECT_EQ(area.markedRanges(platform::RichTextArea::MarkLayer::BackColor), (std::vector<std::pair<int, int>>{{18, 29}}));
    control.siteUser()->SetClientSite(nullptr);
    sink->Release();  // the control holds the sink until it goes
    EXPECT_EQ(lib.canUnloadNow(), kFalseResult);
  }
  EXPECT_EQ(lib.canUnloadNow(), kOk);
}

TEST(WortluxLibrary, RegisteringThenUnregisteringLeavesTheRegistryAsItWas) {
  const LoadedLibrary& lib = library();
  ASSERT_TRUE(lib.ok()) << lib.error;
  // The library keeps its own registry folder setting: it finds the store through XDG_CONFIG_HOME.
  const fs::path config = freshFolder("wortlux_registry");
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string previous = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  platform::setRegistryFolder({});
  platform::RegKey other;
  ASSERT_EQ(platform::regCreateKey(platform::kHkeyClassesRoot, "CLSID\\{00000000-1111-2222-3333-444444444444}\\InprocServer32",
                                   "", platform::kKeyAllAccess, &other),
            platform::kRegOk);
  const fs::path file = config / "merovista" / "registry" / "HKEY_CLASSES_ROOT.mvreg";
  const std::string before = readBytes(file);
  ASSERT_EQ(lib.registerServer(), kOk);
  Guid clsid;
  EXPECT_EQ(RegisteredLibrary("OrtholuxAx.Ortholux", &clsid), fs::canonical(kLibraryFile).string());
  EXPECT_EQ(clsid, kClsidOrtholux);
  EXPECT_EQ(RegisteredLibrary("OrtholuxAx.CHive"), fs::canonical(kLibraryFile).string());
  EXPECT_EQ(RegisteredLibrary("OrtholuxAx.CErrorCollection"), fs::canonical(kLibraryFile).string());
  // The host creates the control by its ProgID from the registered file.
  std::string why;
  IDispatch* byName = CreateObjectByProgId(kProgIdOrtholux, kClsidOrtholux, "/nirgends/libwortlux.so", &why);
  ASSERT_NE(byName, nullptr) << why;
  EXPECT_EQ(ClientObject(byName).get(0x68030002), Variant(u"400"));
  ASSERT_EQ(lib.unregisterServer(), kOk);
  const std::string after = readBytes(file);
  // Equal but for the last-write stamps of the keys above the removed ones.
  EXPECT_EQ(withoutStamps(after), withoutStamps(before));
  EXPECT_EQ(after.size(), before.size());
  // Not registered: the file beside the program; a file that is not there gives its reason.
  IDispatch* fallback = CreateObjectByProgId(kProgIdCHive, kClsidCHive, kLibraryFile, &why);
  ASSERT_NE(fallback, nullptr) << why;
  fallback->Release();
  EXPECT_EQ(CreateObjectByProgId(kProgIdOrtholux, kClsidOrtholux, "/nirgends/libwortlux.so", &why), nullptr);
  EXPECT_EQ(why.rfind("Die Bibliothek /nirgends/libwortlux.so lässt sich nicht laden: ", 0), 0u) << why;
  if (old) ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace mv::spellcheck
