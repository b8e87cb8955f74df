// The spell checker over the library wortlux; see wortlux_spell_checker.h.
#include "entry/texts/wortlux_spell_checker.h"

#include <QEventLoop>
#include <QString>
#include <QTimer>

#include "core/settings/globals.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/folders.h"
#include "platform/os/nocase.h"
#include "platform/richtext/host_text.h"
#include "spellcheck/control/host_loader.h"

namespace mv {

namespace sc = spellcheck;

namespace {

// Dispatch identifiers of the members the dialog uses, and of the two events it listens to.
constexpr int32_t kIdLoadWordbook = 0x6003001a;
constexpr int32_t kIdWordBookPath = 0x68030008;
constexpr int32_t kIdWordBookName = 0x68030009;
constexpr int32_t kIdUILanguage = 0x68030005;
constexpr int32_t kIdSelectionColor = 0x6803000b;
constexpr int32_t kIdSelectionMethod = 0x6803000c;
constexpr int32_t kIdCorrectionDialogActions = 0x68030007;
constexpr int32_t kIdClearAllSelections = 0x60030019;
constexpr int32_t kIdSpellCheckDocument = 0x6003000f;
constexpr int32_t kIdSpellCheckWithDialog = 0x60030011;
constexpr int32_t kEventWordBookLoadEnd = 7;
constexpr int32_t kEventChangeWord = 8;

// Text crosses to the control as UTF-16 while the program keeps UTF-8: "ä" is two bytes here and
// one unit there.
std::u16string utf16(const std::string& utf8) { return QString::fromStdString(utf8).toStdU16String(); }

// The container the control is given.
class ProgramSite final : public sc::IControlSite {
 public:
  bool ambientUserMode() override { return true; }
  void onPropertyChanged(int32_t) override {}
  // The host numbers passed to the check methods are handles into this registry; the control comes
  // back here to turn one into the text it works on.
  platform::HostText* findHostText(int32_t handle) override { return platform::HostTextRegistry::find(handle); }
  // The control gives the text first and the title second, while the broker takes the title first.
  // The box has no owner window.
  bool showMessage(const std::u16string& text, const std::u16string& title) override {
    platform::gui::DialogBroker::instance().messageBox(nullptr, QString::fromStdU16String(title),
                                                       QString::fromStdU16String(text), platform::gui::BOXICONASTERISK);
    return true;
  }
};

// The event sink: ChangeWord to the handler, WordBookLoadEnd to the waiting check.
class EventSink final : public sc::IDispatch {
 public:
  std::function<void(int32_t dispid, sc::DispParams& args)> onEvent;

  // The out pointer is cleared before the identifier is tested, so a refused request leaves null
  // behind. The event interface is answered with the same IDispatch pointer, since events arrive
  // through Invoke, and every pointer given out is counted.
  sc::HResult QueryInterface(const sc::Guid& iid, void** out) override {
    if (!out) return sc::kPointer;
    *out = nullptr;
    if (!(iid == sc::kIidUnknown || iid == sc::kIidDispatch || iid == sc::kIidOrtholuxEvents)) return sc::kNoInterface;
    *out = static_cast<sc::IDispatch*>(this);
    AddRef();
    return sc::kOk;
  }
  // Owned by the adapter, which outlives the connection (it unadvises first).
  uint32_t AddRef() override { return ++refs_; }
  // Reaching zero deletes nothing, because the sink is a member of the adapter and goes with it.
  uint32_t Release() override { return --refs_; }
  sc::HResult GetIDsOfNames(const std::u16string&, int32_t*) override { return sc::kUnknownName; }
  // Events without a handler are answered with success too, so the control never sees a failure
  // from its listener.
  sc::HResult Invoke(int32_t dispid, uint16_t, sc::DispParams& params, sc::Variant*, sc::AutomationErrorInfo*) override {
    if (onEvent) onEvent(dispid, params);
    return sc::kOk;
  }

 private:
  uint32_t refs_ = 1;
};

// Holds one count each on the control, its site interface and its connection point, and gives them
// back in the destructor. Loading and checking are tied together by loadEnded_: LoadWordbook
// clears it, the end event or the timeout sets it, and the two check methods wait for it. Site and
// sink are members, so the control must be detached from both before they are destroyed.
class WortluxSpellChecker final : public SpellChecker {
 public:
  explicit WortluxSpellChecker(sc::IDispatch* control) : control_(control) {
    sink_.onEvent = [this](int32_t dispid, sc::DispParams& args) { onEvent(dispid, args); };
    // Each of the three interfaces is optional: a control that lacks one is used without it. The
    // site is set first, so it is already in place when InitNew runs.
    if (void* p = nullptr; control_->QueryInterface(sc::kIidControlSiteUser, &p) == sc::kOk && p) {
      siteUser_ = static_cast<sc::IControlSiteUser*>(p);
      siteUser_->SetClientSite(&site_);
    }
    if (void* p = nullptr; control_->QueryInterface(sc::kIidPersistPropertyBag, &p) == sc::kOk && p) {
      auto* persist = static_cast<sc::IPersistPropertyBag*>(p);
      // A control that keeps its state in a property bag expects either InitNew or a load before
      // use; there is no stored state here, so it starts from its defaults. The interface is
      // needed only for this call and is released at once.
      persist->InitNew();
      persist->Release();
    }
    if (void* p = nullptr; control_->QueryInterface(sc::kIidConnectionPoint, &p) == sc::kOk && p) {
      events_ = static_cast<sc::IConnectionPoint*>(p);
      // A cookie of 0 stands for "not connected" and keeps the destructor from calling Unadvise
      // without a connection.
      if (events_->Advise(&sink_, &cookie_) != sc::kOk) cookie_ = 0;
    }
  }
  ~WortluxSpellChecker() override {
    if (events_) {
      // Disconnecting comes first, so no event can reach the sink during the rest of the teardown.
      // The site is then withdrawn, and the control itself is released last because the other two
      // interfaces belong to it.
      if (cookie_) events_->Unadvise(cookie_);
      events_->Release();
    }
    if (siteUser_) {
      siteUser_->SetClientSite(nullptr);
      siteUser_->Release();
    }
    control_->Release();
  }
  // A copy would release the same interface counts a second time, and its sink would still call
  // the first object through the captured this.
  WortluxSpellChecker(const WortluxSpellChecker&) = delete;
  WortluxSpellChecker& operator=(const WortluxSpellChecker&) = delete;

  bool LoadWordbook(int source) override {
    // Cleared before the call, since the end event may already arrive while the control is
    // loading; clearing it afterwards would lose that event and make the next check wait for the
    // full timeout.
    loadEnded_ = false;
    return booleanCall(kIdLoadWordbook, {sc::Variant::i4(source)});
  }
  void WordBookPath(const std::string& path) override { put(kIdWordBookPath, sc::Variant(utf16(path))); }
  void WordBookName(const std::string& name) override { put(kIdWordBookName, sc::Variant(utf16(name))); }
  void UILanguage(int language) override { put(kIdUILanguage, sc::Variant::i4(language)); }
  void SelectionColor(int colour) override { put(kIdSelectionColor, sc::Variant::i4(colour)); }
  void SelectionMethod(int method) override { put(kIdSelectionMethod, sc::Variant::i4(method)); }
  void CorrectionDialogActions(int actions) override { put(kIdCorrectionDialogActions, sc::Variant::i4(actions)); }
  bool ClearAllSelections(int32_t host, int hostKind) override {
    return booleanCall(kIdClearAllSelections, {sc::Variant::i4(host), sc::Variant::i4(hostKind)});
  }
  bool SpellCheckDocument(int32_t host, int hostKind) override {
    waitForLoadEnd();
    return booleanCall(kIdSpellCheckDocument, {sc::Variant::i4(host), sc::Variant::i4(hostKind)});
  }
  bool SpellCheckWithDialog(int32_t host, int start, int hostKind) override {
    waitForLoadEnd();
    return booleanCall(kIdSpellCheckWithDialog, {sc::Variant::i4(host), sc::Variant::i4(start), sc::Variant::i4(hostKind)});
  }
  void onChangeWord(ChangeWordHandler handler) override { changeWord_ = std::move(handler); }

 private:
  // The arguments reach the control in the order they are written at the call, first one first.
  // Error details are dropped; callers get only the result code.
  sc::HResult invoke(int32_t dispid, uint16_t flags, std::vector<sc::Variant> args, sc::Variant* result) {
    sc::DispParams params;
    for (sc::Variant& a : args) params.push_back(sc::DispArg::byValue(std::move(a)));
    sc::AutomationErrorInfo error;
    return control_->Invoke(dispid, flags, params, result, &error);
  }
  // The result code is ignored, so a property the control refuses goes unnoticed by the caller.
  void put(int32_t dispid, sc::Variant value) { invoke(dispid, sc::kDispatchPropertyPut, {std::move(value)}, nullptr); }
  bool booleanCall(int32_t dispid, std::vector<sc::Variant> args) {
    sc::Variant result;
    if (invoke(dispid, sc::kDispatchMethod, std::move(args), &result) != sc::kOk) return false;
    // Compared with the false value and not with 1, because automation's true is -1. A failed call
    // and a result of another type both count as false.
    return result.type() == sc::VariantType::Boolean && result.booleanValue() != sc::kVariantFalse;
  }

  // The flag is set before the loop is ended, and it is set even when nobody waits, so a load that
  // finishes early makes the next check start at once. A ChangeWord whose first argument is not
  // text is ignored.
  void onEvent(int32_t dispid, sc::DispParams& args) {
    if (dispid == kEventWordBookLoadEnd) {
      loadEnded_ = true;
      if (waiting_) waiting_->quit();
    } else if (dispid == kEventChangeWord && changeWord_ && !args.empty() && args[0].get().isText()) {
      changeWord_(QString::fromStdU16String(args[0].get().text()).toStdString());
    }
  }

  // Runs a nested event loop, so the window keeps handling events while the dictionary fills. If
  // the end event comes after 4 seconds the loop ends then; without it the timer ends it after
  // 30000 ms and the check goes ahead anyway.
  void waitForLoadEnd() {
    if (loadEnded_) return;
    QEventLoop loop;
    // The loop is the timer's receiver, so a timer still pending when the loop is destroyed no
    // longer fires.
    QTimer::singleShot(kWordBookLoadWaitMs, &loop, &QEventLoop::quit);
    waiting_ = &loop;
    loop.exec();
    // Reset before the local loop goes out of scope, so a late end event does not call quit on a
    // destroyed object.
    waiting_ = nullptr;
    loadEnded_ = true;  // one wait per load: a dictionary that never ends loading is not waited for again
  }

  sc::IDispatch* control_;
  ProgramSite site_;
  EventSink sink_;
  sc::IControlSiteUser* siteUser_ = nullptr;
  sc::IConnectionPoint* events_ = nullptr;
  uint32_t cookie_ = 0;
  ChangeWordHandler changeWord_;
  bool loadEnded_ = false;
  QEventLoop* waiting_ = nullptr;
};

// The loaded library for the ProgID and the class identifier to ask it for, or nullptr.
const sc::LoadedLibrary* findLibrary(const std::filesystem::path& programFolder, const std::string& progId,
                                     sc::Guid* clsid) {
  *clsid = sc::kClsidOrtholux;
  // With an error code, a missing or unreadable folder simply counts as "no such file" instead of
  // throwing.
  std::error_code ec;
  const std::filesystem::path own = programFolder / kWortluxLibraryFile;
  std::string file;
  // A library in the given folder wins and is asked for the built-in class identifier. Only the
  // registered one is looked up with clsid passed along, so the registered identifier can take its
  // place.
  if (std::filesystem::is_regular_file(own, ec)) file = own.string();
  else file = sc::RegisteredLibrary(progId, clsid);
  if (file.empty()) return nullptr;
  const sc::LoadedLibrary& lib = sc::LoadAutomationLibrary(file);
  return lib.ok() ? &lib : nullptr;
}

}  // namespace

std::unique_ptr<SpellChecker> makeWortluxSpellChecker(sc::IDispatch* control) {
  if (!control) return nullptr;
  return std::make_unique<WortluxSpellChecker>(control);
}

SpellCheckerFactory wortluxSpellCheckerFactory(std::filesystem::path programFolder) {
  // The folder is captured by value because the returned factory outlives this call.
  return [programFolder](std::string_view progId) -> std::unique_ptr<SpellChecker> {
    const std::string name(progId);
    if (name != sc::kProgIdOrtholux) return nullptr;
    sc::Guid clsid;
    const sc::LoadedLibrary* lib = findLibrary(programFolder, name, &clsid);
    if (!lib) return nullptr;
    sc::IClassFactory* factory = nullptr;
    if (lib->getClassObject(&clsid, &sc::kIidClassFactory, reinterpret_cast<void**>(&factory)) != sc::kOk || !factory)
      return nullptr;
    sc::IDispatch* control = nullptr;
    const sc::HResult hr = factory->CreateInstance(nullptr, sc::kIidDispatch, reinterpret_cast<void**>(&control));
    // The class factory is released before the result is tested, so it is given back on success
    // and on failure alike.
    factory->Release();
    if (hr != sc::kOk || !control) return nullptr;
    return makeWortluxSpellChecker(control);
  };
}

void installWortluxSpellChecker() {
  // Asked when a dialog wants a checker, after start-up has named the program folder: the teacher
  // edition's is the folder it was started from on the stick, where the class package put the library.
  spellCheckerFactory() = [](std::string_view progId) -> std::unique_ptr<SpellChecker> {
    // The folder named at start-up is used only when the library lies in it. Otherwise the
    // executable's folder is tried, and the factory for that one falls back to the registered
    // library.
    const std::string own = globalString(key::CPRGPFAD);
    std::error_code ec;
    if (!own.empty() && std::filesystem::is_regular_file(platform::nativePath(own) / kWortluxLibraryFile, ec))
      return wortluxSpellCheckerFactory(platform::nativePath(own))(progId);
    return wortluxSpellCheckerFactory(platform::executablePath().parent_path())(progId);
  };
}

}  // namespace mv
