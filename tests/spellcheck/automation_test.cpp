// The automation objects as a host reaches them: class factories, interface queries, calls by
// dispatch identifier and by name with by-reference, optional and put arguments, the errors a call
// returns or records, events with by-reference arguments, the object count and the registration.
#include <gtest/gtest.h>

#include "platform/os/registry.h"
#include "spellcheck/engine/message_seam.h"
#include "spellcheck/control/automation.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/control/ortholux_object.h"
#include "spellcheck/control/registration.h"
#include "tests/spellcheck/automation_client.h"
#include "tests/spellcheck/control_fixture.h"

namespace mv::spellcheck {
namespace {

// The tests create the objects through their class factories and then work them as a host would,
// mostly through ClientObject, which releases its count when it goes out of scope. CanUnloadNow
// reflects one count for the whole process, so an object left over from one test would upset the
// checks in another. The word application, the thread's error, the yield seam and the registry
// folder are shared in the same way, and tests that depend on them set them up first or put them
// back. A TestSite is declared after its control and so is destroyed before it, which is why the
// tests detach it with SetClientSite(nullptr) at the end.
TEST(Automation, FactoriesQueriesAndTheObjectCount) {
  ASSERT_EQ(CanUnloadNow(), kOk);
  for (const Guid& clsid : {kClsidOrtholux, kClsidCHive, kClsidCErrorCollection}) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(GetClassObject(clsid, kIidClassFactory, reinterpret_cast<void**>(&factory)), kOk);
    EXPECT_EQ(CanUnloadNow(), kFalseResult);
    IDispatch* object = nullptr;
    // A non-null outer object asks for aggregation, which the factory refuses. The factory itself
    // merely serves as some valid pointer here.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), kIidDispatch, reinterpret_cast<void**>(&object)),
              kNoAggregation);
    ASSERT_EQ(factory->CreateInstance(nullptr, kIidDispatch, reinterpret_cast<void**>(&object)), kOk);
    factory->Release();
    EXPECT_EQ(CanUnloadNow(), kFalseResult);
    object->Release();
    EXPECT_EQ(CanUnloadNow(), kOk);
  }
  // The pointer starts as a non-null value so that the check below can tell a cleared result from
  // one that was never written.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(GetClassObject(kClsidAffix, kIidClassFactory, &out), kClassNotAvailable);  // not creatable
  EXPECT_EQ(out, nullptr);
  // LockServer keeps the library loaded without any object.
  IClassFactory* factory = nullptr;
  ASSERT_EQ(GetClassObject(kClsidCHive, kIidClassFactory, reinterpret_cast<void**>(&factory)), kOk);
  // The lock belongs to the library and not to this factory object, so it outlasts the Release
  // that follows, and a second factory can take it back.
  factory->LockServer(true);
  factory->Release();
  EXPECT_EQ(CanUnloadNow(), kFalseResult);
  ASSERT_EQ(GetClassObject(kClsidCHive, kIidClassFactory, reinterpret_cast<void**>(&factory)), kOk);
  factory->LockServer(false);
  factory->Release();
  EXPECT_EQ(CanUnloadNow(), kOk);

  // The control answers its interfaces, the three earlier identifiers of _Ortholux with the same one.
  ClientObject control(CreateByClassFactory(&GetClassObject, kClsidOrtholux));
  ASSERT_TRUE(control);
  for (const Guid& iid : {kIidOrtholux, kIidOrtholuxEarlier[0], kIidOrtholuxEarlier[1], kIidOrtholuxEarlier[2], kIidDispatch,
                          kIidUnknown}) {
    void* p = nullptr;
    ASSERT_EQ(control.get()->QueryInterface(iid, &p), kOk);
    // All these identifiers give the same pointer, which is also why releasing through IDispatch
    // is right even for the kIidUnknown answer. Each successful query added a count that has to be
    // dropped.
    EXPECT_EQ(p, static_cast<void*>(control.get()));
    static_cast<IDispatch*>(p)->Release();
  }
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(control.get()->QueryInterface(kIidClassFactory, &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
}

TEST(Automation, MembersByIdentifierAndByNameReachTheSameMember) {
  ClientObject control(CreateByClassFactory(&GetClassObject, kClsidOrtholux));
  ASSERT_TRUE(control);
  control.persist()->InitNew();
  EXPECT_EQ(control.get(0x6803000b), Variant::i4(255));     // SelectionColor
  // Names are matched without regard to case: the lower-case and upper-case spellings reach the
  // member that the identifier names.
  EXPECT_EQ(control.getByName(u"selectioncolor"), Variant::i4(255));
  control.put(0x6803000b, Variant::i4(200));
  EXPECT_EQ(control.getByName(u"SELECTIONCOLOR"), Variant::i4(200));
  control.putByName(u"WordBookName", Variant(u"de_de20062.oxd"));
  EXPECT_EQ(control.get(0x68030009), Variant(u"de_de20062.oxd"));
  EXPECT_EQ(control.get(0x68030044), Variant(u"German (up from 2006 V2)"));  // WordBookLongName
  EXPECT_EQ(control.get(0x68030002), Variant(u"400"));
  EXPECT_EQ(control.call(0x6003007d, {Variant(u"Schule")}), Variant(u"XL"));  // GetPhoneticCode
  int32_t id = 0;
  EXPECT_EQ(control.get()->GetIDsOfNames(u"gibtsnicht", &id), kUnknownName);
  EXPECT_EQ(control.get()->GetIDsOfNames(u"getphoneticcode", &id), kOk);
  EXPECT_EQ(id, 0x6003007d);
  // Properties read by a method call too.
  DispParams none;
  Variant r;
  EXPECT_EQ(control.get()->Invoke(0x68030002, kDispatchMethod, none, &r, nullptr), kOk);
  EXPECT_EQ(r, Variant(u"400"));
}

TEST(Automation, ErrorsReturnedFromTheCall) {
  ClientObject control(CreateByClassFactory(&GetClassObject, kClsidOrtholux));
  TestSite site;
  // The site tells the control whether it runs in user mode, and the first two cases depend on
  // that.
  control.siteUser()->SetClientSite(&site);
  struct Case {
    const char* name;
    int32_t dispid;
    uint16_t flags;
    std::vector<Variant> args;
    HResult hr;
    int32_t number;  // of the error information, for kException
  };
  // Two kinds of failure are mixed here. When the member itself refuses, the call returns
  // kException and the error information carries a number, as for 70000, which does not fit into
  // 16 bits. When the call does not suit any member, such as an unknown identifier or a missing
  // argument, the result code alone tells, and the 0 in the last column is not compared.
  const std::vector<Case> cases = {
      {"Version put in user mode", 0x68030002, kDispatchPropertyPut, {Variant(u"1")}, kException, 382},
      {"UsedWordbook put in user mode", 0x6803000a, kDispatchPropertyPut, {Variant::i4(1)}, kException, 393},
      {"UILanguage beyond 16 bits", 0x68030005, kDispatchPropertyPut, {Variant::i4(70000)}, kException, 6},
      {"text for a number", 0x6003001a, kDispatchMethod, {Variant(u"abc")}, kException, 13},
      {"empty separator", 0x60030031, kDispatchMethod, {Variant(u""), Variant::boolean(true)}, kException, 5},
      {"too few arguments", 0x60030031, kDispatchMethod, {Variant(u"x")}, kBadParamCount, 0},
      {"unknown identifier", 0x60039999, kDispatchMethod, {}, kMemberNotFound, 0},
      {"a put of a read-only property", 0x68030000, kDispatchPropertyPut, {Variant::boolean(true)}, kMemberNotFound, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DispParams params;
    for (const Variant& v : k.args) params.push_back(DispArg::byValue(v));
    Variant result;
    AutomationErrorInfo info;
    EXPECT_EQ(control.get()->Invoke(k.dispid, k.flags, params, &result, &info), k.hr);
    if (k.hr == kException) {
      EXPECT_EQ(info.number, k.number);
    }
  }
  // The same put is refused outside user mode as well, only with number 387 instead of 382, and
  // the value read afterwards is still "400".
  site.userMode = false;
  DispParams params{DispArg::byValue(Variant(u"1"))};
  AutomationErrorInfo info;
  EXPECT_EQ(control.get()->Invoke(0x68030002, kDispatchPropertyPut, params, nullptr, &info), kException);
  EXPECT_EQ(info.number, 387);
  EXPECT_EQ(control.get(0x68030002), Variant(u"400"));
  // A left-out argument the member needs.
  DispParams omitted{DispArg::omitted()};
  // An omitted argument still counts as one of the arguments, so the answer is kParamNotOptional
  // and not kBadParamCount.
  EXPECT_EQ(control.get()->Invoke(0x6003007d, kDispatchMethod, omitted, nullptr, nullptr), kParamNotOptional);
  control.siteUser()->SetClientSite(nullptr);
}

TEST(Automation, RecordedErrorsAndByReferenceResults) {
  // The word application is shared by the process, so it is emptied first to make the failure
  // below certain. The argument 1 makes the call need the word processor, whereas the later tests
  // pass 0 to open a dictionary file.
  SetWordApplication(Variant());
  ClientObject control(CreateByClassFactory(&GetClassObject, kClsidOrtholux));
  // Without a word processor the call succeeds with False and the error is the thread's.
  EXPECT_EQ(control.call(0x6003001a, {Variant::i4(1)}), Variant::boolean(false));
  AutomationErrorInfo info;
  ASSERT_EQ(control.errorInfo()->GetErrorInfo(&info), kOk);
  EXPECT_EQ(info.number, 50001);
  EXPECT_EQ(info.description, u"Kann Word Objekt nicht erstellen");
  EXPECT_EQ(info.source, u"Vidorevo");
  // The failed call leaves UsedWordbook at 0.
  EXPECT_EQ(control.get(0x6803000a), Variant::i4(0));
  // By reference: the result array arrives in the caller's variant; an argument by value stays.
  Variant alternate(u"vorher");
  // The argument refers to the variable itself, so alternate has to outlive the call. It is
  // overwritten even though the call answers False: "vorher" becomes empty.
  DispParams p{DispArg::byValue(Variant(u"Hauss")), DispArg::byRef(alternate)};
  Variant result;
  ASSERT_EQ(control.get()->Invoke(0x60030020, kDispatchMethod, p, &result, nullptr), kOk);
  EXPECT_EQ(result, Variant::boolean(false));
  EXPECT_EQ(alternate, Variant(u""));  // not loaded
  DispParams byValue{DispArg::byValue(Variant(u"Hauss")), DispArg::byValue(Variant(u"vorher"))};
  ASSERT_EQ(control.get()->Invoke(0x60030020, kDispatchMethod, byValue, &result, nullptr), kOk);
  EXPECT_EQ(byValue[1].value, Variant(u"vorher"));
  // Allow_UppercaseI put by reference; without a store nothing happens.
  Variant on = Variant::boolean(true);
  // The put-by-reference flag is accepted for a plain Boolean. The call reports success, yet the
  // property still reads False.
  DispParams put{DispArg::byRef(on)};
  EXPECT_EQ(control.get()->Invoke(0x68030043, kDispatchPropertyPutRef, put, nullptr, nullptr), kOk);
  EXPECT_EQ(control.get(0x68030043), Variant::boolean(false));
  EXPECT_EQ(control.call(0x60030026, {}), Variant::boolean(true));  // CloseSpellChecker
  EXPECT_EQ(control.call(0x60030027, {}), Variant::boolean(true));  // CloseSpellWindows
}

TEST(Automation, EventsReachTheSinkWithArgumentsByReference) {
  ClientObject control(CreateByClassFactory(&GetClassObject, kClsidOrtholux));
  // The recorder starts with a count of one that belongs to this test. The Release at the end
  // drops it, so the sink stays alive across Unadvise and its list can be read until then. It has
  // to live on the heap, because it deletes itself at zero.
  EventRecorder* sink = new EventRecorder();
  sink->changeTo = u"Zeugnis";
  uint32_t cookie = 0;
  ASSERT_EQ(control.events()->Advise(sink, &cookie), kOk);
  // An event raised with an argument by reference reads back what the handler put there.
  Ortholux* typed = OrtholuxOf(control.get());
  ASSERT_NE(typed, nullptr);
  Variant word(u"Zeugniss");
  DispParams args{DispArg::byRef(word)};
  typed->raiseEvent(kEventChangeWord, args);
  EXPECT_EQ(sink->received, std::vector<int32_t>{kEventChangeWord});
  EXPECT_EQ(word, Variant(u"Zeugnis"));
  // The missing-dictionary path raises WordBookLoadEnd once.
  typed->setWordBookPath(u"/nirgends");
  typed->setWordBookName(u"fehlt.oxd");
  TestSite site;
  control.siteUser()->SetClientSite(&site);
  // With a folder that does not exist the call answers False, adds exactly one event to the list
  // and shows one message box through the site.
  EXPECT_EQ(control.call(0x6003001a, {Variant::i4(0)}), Variant::boolean(false));
  EXPECT_EQ(sink->received, (std::vector<int32_t>{kEventChangeWord, kEventWordBookLoadEnd}));
  EXPECT_EQ(site.boxes.size(), 1u);
  control.siteUser()->SetClientSite(nullptr);
  EXPECT_EQ(control.events()->Unadvise(cookie), kOk);
  // A cookie is good for one Unadvise, and using it again fails.
  EXPECT_EQ(control.events()->Unadvise(cookie), kFail);
  sink->Release();
}

TEST(Automation, TheLastReleaseDuringTheFillingPhaseEndsTheControlAfterIt) {
  const fs::path dir = freshFolder("automation_release_while_filling");
  std::vector<std::string> words;
  // The dictionary is made large so that the control yields while it is still filling the store,
  // since the release has to happen inside that phase.
  for (int i = 0; i < 12000; ++i) words.push_back("Wort" + std::to_string(i));
  writeSmallDictionary(dir / "gross.oxd", words);
  IDispatch* control = CreateByClassFactory(&GetClassObject, kClsidOrtholux);
  ASSERT_NE(control, nullptr);
  control->AddRef();  // the host's count; the ClientObject below drops the other
  {
    // The wrapper takes over the count from creation. Together with the extra AddRef there are
    // two, so one is left when this block ends, and the yield seam drops that last one.
    ClientObject c(control);
    c.put(0x68030008, Variant(fromUtf8(dir.string())));
    c.put(0x68030009, Variant(u"gross.oxd"));
    ASSERT_EQ(c.call(0x6003001a, {Variant::i4(0)}), Variant::boolean(true));
  }
  // The host lets go of the control while the store fills.
  bool released = false;
  YieldSeam previous = SetYieldSeam([&] {
    // The seam can run many times, but the count may be given back only once, as a second Release
    // would reach a control that may be gone.
    if (!released) {
      released = true;
      control->Release();
    }
  });
  // CanUnloadNow answers kOk only once the control has really ended, so the wait covers both the
  // release and the end of the filling that was under way.
  ASSERT_TRUE(waitFor([&] { return released && CanUnloadNow() == kOk; }, 20000));
  // The lambda refers to released and control, so the previous seam goes back before those
  // variables leave scope.
  SetYieldSeam(std::move(previous));
}

TEST(Automation, PropertyBagThroughThePersistenceInterface) {
  ClientObject control(CreateByClassFactory(&GetClassObject, kClsidOrtholux));
  TestSite site;
  control.siteUser()->SetClientSite(&site);
  ASSERT_EQ(control.persist()->InitNew(), kOk);
  EXPECT_EQ(control.persist()->IsDirty(), kFalseResult);
  control.put(0x6803000c, Variant::i4(2));
  // A put that changes a property both tells the site the identifier and makes the control dirty.
  EXPECT_EQ(site.changes, std::vector<int32_t>{0x6803000c});
  EXPECT_EQ(control.persist()->IsDirty(), kOk);
  TestBag bag;
  ASSERT_EQ(control.persist()->Save(&bag, true), kOk);
  // Only the changed property reaches the bag, and after this Save the control is no longer dirty.
  // A control that loads the bag needs no site to take the value over.
  EXPECT_EQ(bag.order, std::vector<std::u16string>{u"SelectionMethod"});
  EXPECT_EQ(control.persist()->IsDirty(), kFalseResult);
  ClientObject other(CreateByClassFactory(&GetClassObject, kClsidOrtholux));
  ASSERT_EQ(other.persist()->Load(&bag), kOk);
  EXPECT_EQ(other.get(0x6803000c), Variant::i4(2));
  control.siteUser()->SetClientSite(nullptr);
}

TEST(Automation, CollectionsByIdentifier) {
  ClientObject hive(CreateByClassFactory(&GetClassObject, kClsidCHive));
  ASSERT_TRUE(hive);
  hive.call(0x6003000F, {Variant(u"Eins"), Variant(u"b")});                   // Add item, key
  hive.call(0x6003000F, {Variant(u"Zwei"), Variant(u"a"), Variant(u"PH")});   // with phonetic key
  EXPECT_EQ(hive.get(0x68030001), Variant::i4(2));                           // Count
  EXPECT_EQ(hive.get(0, {Variant(u"b")}), Variant(u"Eins"));                  // Item, the default member
  EXPECT_EQ(hive.get(0x68030004, {Variant(u"PH")}), Variant(u"a"));           // mItem
  hive.get(0x68030003, {Variant::i4(999999)});                                // xmItem beyond the table
  // ClientObject keeps the result code and the error information of its latest call, so both have
  // to be read before the next call on hive.
  EXPECT_EQ(hive.lastHr, kException);
  EXPECT_EQ(hive.lastError.number, 9);
  Variant key;
  // The walk writes the key into the caller's variable and returns the item. It starts at "a"
  // although "b" was added first, so the order is that of the keys and not of insertion.
  DispParams walk{DispArg::byRef(key)};
  Variant item;
  ASSERT_EQ(hive.get()->Invoke(0x60030013, kDispatchMethod, walk, &item, nullptr), kOk);  // FindFirst
  EXPECT_EQ(key, Variant(u"a"));
  EXPECT_EQ(item, Variant(u"Zwei"));
  // Errors is an error collection object; a fault recorded there is read through it.
  hive.call(0x60030011, {Variant(u"fehlt")});  // Remove of a missing key records an error
  ClientObject errors(hive.get(0x4003000B));
  ASSERT_TRUE(errors);
  // Only a lower bound is checked, since earlier calls in this test may have left errors in this
  // collection. The fresh collection further down starts empty and can be checked for exactly one.
  EXPECT_GE(errors.get(0x68030000).toInt32(), 1);  // Count
  // A new error collection put by reference replaces it.
  ClientObject fresh(CreateByClassFactory(&GetClassObject, kClsidCErrorCollection));
  Variant freshRef = fresh.asVariant();
  DispParams putRef{DispArg::byRef(freshRef)};
  ASSERT_EQ(hive.get()->Invoke(0x4003000B, kDispatchPropertyPutRef, putRef, nullptr, nullptr), kOk);
  hive.call(0x60030011, {Variant(u"fehlt")});
  // Reading through the test's own object shows that hive records into the very collection it was
  // given and not into a copy.
  EXPECT_EQ(fresh.get(0x68030000), Variant::i4(1));
  // Optional arguments of the error collection; a number 0 takes the thread's error.
  ClientObject list(CreateByClassFactory(&GetClassObject, kClsidCErrorCollection));
  SetCurrentAutomationError({77, u"Quelle", u"Beschreibung", 0, {}});
  Variant number = Variant::i4(0);
  // The number is passed by reference so that the 0 can be replaced: the call takes over the
  // thread's error and the variable comes back as 77.
  DispParams add{DispArg::byRef(number), DispArg::omitted()};
  ASSERT_EQ(list.get()->Invoke(0x60030008, kDispatchMethod, add, nullptr, nullptr), kOk);
  EXPECT_EQ(number, Variant::i4(77));
  EXPECT_EQ(list.get(0x68030005), Variant::i4(77));    // ErrNumber of the newest
  // The error belongs to the thread, so it is cleared to keep it out of later tests.
  ClearCurrentAutomationError();
}

TEST(Automation, RegistrationWritesAndRemovesExactlyItsKeys) {
  const fs::path dir = freshFolder("registration");
  // All registry access is pointed at a fresh folder, which lets the test compare the whole file
  // for HKEY_CLASSES_ROOT before and after.
  platform::setRegistryFolder(dir);
  // Something of another program is there before.
  platform::RegKey other;
  ASSERT_EQ(platform::regCreateKey(platform::kHkeyClassesRoot, "CLSID\\{00000000-1111-2222-3333-444444444444}", "",
                                   platform::kKeyAllAccess, &other),
            platform::kRegOk);
  const std::string before = readBytes(dir / "HKEY_CLASSES_ROOT.mvreg");
  ASSERT_EQ(RegisterServer("/opt/merovista/libwortlux.so"), kOk);
  Guid clsid;
  EXPECT_EQ(RegisteredLibrary("OrtholuxAx.Ortholux", &clsid), "/opt/merovista/libwortlux.so");
  EXPECT_EQ(clsid, kClsidOrtholux);
  EXPECT_EQ(RegisteredLibrary("OrtholuxAx.CHive"), "/opt/merovista/libwortlux.so");
  EXPECT_EQ(RegisteredLibrary("OrtholuxAx.CErrorCollection"), "/opt/merovista/libwortlux.so");
  // Affix has no entry, in line with its class being refused by GetClassObject.
  EXPECT_EQ(RegisteredLibrary("OrtholuxAx.Affix"), "");
  ASSERT_EQ(UnregisterServer(), kOk);
  // The foreign key has to survive with everything else unchanged. Only the time stamps are left
  // out of the comparison.
  EXPECT_EQ(withoutStamps(readBytes(dir / "HKEY_CLASSES_ROOT.mvreg")),
            withoutStamps(before));
  EXPECT_EQ(RegisteredLibrary("OrtholuxAx.Ortholux"), "");
  EXPECT_EQ(UnregisterServer(), kOk);  // already gone
  // The folder setting holds for the whole process, so it is reset for whatever runs next.
  platform::setRegistryFolder({});
}

}  // namespace
}  // namespace mv::spellcheck
