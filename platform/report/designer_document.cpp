// The designer's project: every change tried on a copy through the project reader, undo steps holding
// the whole document before and after, rendering over the sample record, saving through the writer.
#include "platform/report/designer_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUndoCommand>
#include <algorithm>
#include <cmath>

#include "platform/os/nocase.h"
#include "platform/report/project_model.h"
#include "platform/report/render.h"
#include "platform/report/render_picture.h"
#include "platform/report/report_codes.h"
#include "platform/report/report_expr.h"

namespace mv::platform::report {

namespace {

const QString kObjects = QStringLiteral("objects");
constexpr int kMaxSamplePages = 20;  // a card's sample run stops here, whatever the project does

// Returns a changed copy of node and leaves the caller's value alone. Each call handles parts[at]
// and recurses for the rest, so "objects.2.rect.0" goes down four levels and rebuilds the
// containers on the way back up. A part that reads as a number makes the node an array, any other
// part an object; a missing container starts empty and is created this way.
QJsonValue setAt(const QJsonValue& node, const QStringList& parts, int at, const QJsonValue& v, bool remove) {
  const QString& key = parts[at];
  const bool last = at == parts.size() - 1;
  bool isIndex = false;
  const int index = key.toInt(&isIndex);
  if (isIndex) {
    QJsonArray a = node.toArray();
    // An index out of range gives the node back unchanged. The upper bound also limits how many
    // nulls the padding below can append for one path.
    if (index < 0 || index > 10000) return node;
    // Nothing is there to remove. Without this return the padding would append nulls up to the
    // index just to take one of them away again.
    if (remove && index >= a.size()) return a;
    while (a.size() <= index) a.append(QJsonValue());
    if (last) {
      // Removing closes the gap: after "columns.1" is removed, the former column 2 answers to
      // "columns.1". Indexes kept from before the removal are then out of date.
      if (remove) a.removeAt(index);
      else a[index] = v;
    } else {
      a[index] = setAt(a[index], parts, at + 1, v, remove);
    }
    return a;
  }
  QJsonObject o = node.toObject();
  if (last) {
    if (remove) o.remove(key);
    else o.insert(key, v);
    return o;
  }
  const QJsonValue child = setAt(o.value(key), parts, at + 1, v, remove);
  // An object emptied by the removal goes too, and this repeats on each object level above.
  // Removing "pen.width" from {"pen": {"width": 0.3}} drops "pen" as well. Arrays are not pruned,
  // so an emptied list stays in the document as [].
  if (remove && child.isObject() && child.toObject().isEmpty()) o.remove(key);
  else o.insert(key, child);
  return o;
}

// Walks the same dotted paths as setAt but creates nothing. A missing key, an index out of range
// or a container of the wrong kind ends in Undefined, which callers can tell from a stored null.
QJsonValue getAt(QJsonValue node, const QStringList& parts) {
  for (const QString& key : parts) {
    bool isIndex = false;
    const int index = key.toInt(&isIndex);
    if (isIndex) {
      if (!node.isArray() || index < 0 || index >= node.toArray().size()) return QJsonValue(QJsonValue::Undefined);
      node = node.toArray().at(index);
    } else {
      if (!node.isObject()) return QJsonValue(QJsonValue::Undefined);
      node = node.toObject().value(key);
    }
  }
  return node;
}

// A negative index means the path counts from the document's root; otherwise it counts from that
// object. (2, "rect.0") becomes "objects.2.rect.0", while (-1, "page.width") stays as it is.
QString fullPath(int index, const QString& path) {
  return index < 0 ? path : QStringLiteral("objects.%1.%2").arg(index).arg(path);
}

// Ten significant digits hide binary noise: a stored 0.30000000000000004 is shown as 0.3, and 210
// appears without decimals. The decimal sign is a dot, which readNumber takes back.
QString numberText(double d) { return QString::number(d, 'g', 10); }

// Accepts comma and dot as the decimal sign, so "12,5" and "12.5" both give 12.5. Thousands
// separators do not work: "1.234,5" turns into "1.234.5" and is refused.
std::optional<double> readNumber(const QString& input) {
  QString t = input.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

// Empty input counts as no. Callers for which an empty field means "not set" have to test for that
// before they call this.
std::optional<bool> readFlag(const QString& input) {
  const QString t = input.trimmed().toLower();
  if (t == QLatin1String("ja") || t == QLatin1String("true") || t == QLatin1String("1")) return true;
  if (t == QLatin1String("nein") || t == QLatin1String("false") || t == QLatin1String("0") || t.isEmpty()) return false;
  return std::nullopt;
}

QJsonArray rectArray(const QRectF& r) { return QJsonArray{r.x(), r.y(), r.width(), r.height()}; }

// Snaps to tenths of a millimetre: 12.34 becomes 12.3 and 12.36 becomes 12.4. Placing, moving and
// resizing run their coordinates through it.
double rounded(double mm) { return std::round(mm * 10) / 10; }

// One shared empty set that lives until the program ends, so a document may keep a pointer to it.
const Declarations& noDeclarations() {
  static const Declarations none;
  return none;
}

}  // namespace

// One undo step: the whole document before and after. Steps of one property that follow each other
// (typing into one field) become one step.
class DocumentStep : public QUndoCommand {
 public:
  DocumentStep(DesignDocument& doc, QJsonObject before, QJsonObject after, const QString& text, int mergeId,
               QString mergeKey)
      : QUndoCommand(text), doc_(doc), before_(std::move(before)), after_(std::move(after)), mergeId_(mergeId),
        mergeKey_(std::move(mergeKey)) {}
  // QUndoStack::push calls redo at once. This is therefore also the way a new change gets into the
  // document the first time, not only after an undo.
  void redo() override { doc_.replace(after_); }
  void undo() override { doc_.replace(before_); }
  // Qt offers two steps for merging only if their ids are equal and not -1; the key compared in
  // mergeWith then decides.
  int id() const override { return mergeId_; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* step = dynamic_cast<const DocumentStep*>(other);
    // The key is the full path of the property. Typing into another field, or into the same field
    // of another object, begins a new step.
    if (!step || step->mergeKey_ != mergeKey_) return false;
    // Keeps its own before_ and takes over the later after_: steps A to B and B to C become A to
    // C, and one undo leads back to A. Qt has already run the later step's redo, so the document
    // needs no update here.
    after_ = step->after_;
    return true;
  }

 private:
  DesignDocument& doc_;
  QJsonObject before_, after_;
  int mergeId_;
  QString mergeKey_;
};

const QStringList& designObjectTypes() {
  static const QStringList types = {QStringLiteral("text"), QStringLiteral("richtext"), QStringLiteral("picture"),
                                    QStringLiteral("line"), QStringLiteral("rect"),     QStringLiteral("table")};
  return types;
}

// An unknown type is shown by its raw name. placeObject also builds object names from these
// titles, so changing a title changes the names of new objects.
QString designTypeTitle(const QString& type) {
  if (type == QLatin1String("text")) return QStringLiteral("Text");
  if (type == QLatin1String("richtext")) return QStringLiteral("Formatierter Text");
  if (type == QLatin1String("picture")) return QStringLiteral("Bild");
  if (type == QLatin1String("line")) return QStringLiteral("Linie");
  if (type == QLatin1String("rect")) return QStringLiteral("Rechteck");
  if (type == QLatin1String("table")) return QStringLiteral("Tabelle");
  return type;
}

// The declarations stay with the caller and must outlive the document, because only their address
// is kept. Null is replaced by the empty set, so the methods below use declarations_ without
// testing it. With the empty set, an expression that uses a field name has nothing to bind to.
DesignDocument::DesignDocument(int projectType, const Declarations* declarations, std::vector<int> prohibitions)
    : type_(projectType), declarations_(declarations ? declarations : &noDeclarations()),
      prohibitions_(std::move(prohibitions)) {
  // Qt accepts a limit only while the stack is empty, so it is set here. Each step holds two whole
  // documents, and the limit bounds how many of them are kept.
  undo_.setUndoLimit(200);
}

// The common form of a refusal: a message for the user with the sub code kBadCall. Errors from the
// reader and the renderer keep their own codes.
Status DesignDocument::refuse(const QString& why) const { return Status::error(why.toStdString(), 0, kBadCall); }

// Works on a local document first; path_, doc_ and the undo history change only at the end. An
// attempt that fails leaves these three as they were.
Status DesignDocument::open(const QString& path) {
  if (projectKindName(type_).isEmpty()) {
    return Status::error(QStringLiteral("Unbekannte Projektart %1.").arg(type_).toStdString(), 0, kGeneralFault);
  }
  const QString file = resolveProjectPath(path, type_);
  Result<ReportProject> loaded = loadProject(file, type_);
  QJsonObject doc;
  if (loaded) {
    if (hasObjects(loaded.value())) {
      Result<ProjectModel> model = readProjectModel(loaded.value());
      // A project without printable objects is no error in the designer, since the user may be
      // about to add the first one. Other faults of the model stop the opening.
      if (!model && model.status().subCode() != kNoObjects) return model.status();
    }
    doc = loaded->document;
    isNew_ = false;
  } else if (loaded.status().subCode() == kProjectMissing) {
    doc.insert(QStringLiteral("format"), QStringLiteral("mrv-report"));
    doc.insert(QStringLiteral("version"), ReportProject::kVersion);
    doc.insert(QStringLiteral("kind"), projectKindName(type_));
    isNew_ = true;
  } else {
    return loaded.status();
  }
  // The page and the label grid are written out, so the set-up shows what the project prints with.
  Result<ReportProject> parsed = parseProject(QJsonDocument(doc).toJson(QJsonDocument::Compact), type_, file);
  if (!parsed) return parsed.status();
  const PageSetup& s = parsed->page;
  // Starts from the page object already there and overwrites just these three keys, so other
  // settings inside "page" survive.
  QJsonObject page = doc.value(QStringLiteral("page")).toObject();
  page.insert(QStringLiteral("width"), s.widthMm);
  page.insert(QStringLiteral("height"), s.heightMm);
  page.insert(QStringLiteral("margins"), QJsonArray{s.marginLeftMm, s.marginTopMm, s.marginRightMm, s.marginBottomMm});
  doc.insert(QStringLiteral("page"), page);
  if (type_ == kProjectLabel) {
    QJsonObject label = doc.value(QStringLiteral("label")).toObject();
    label.insert(QStringLiteral("columns"), parsed->label.columns);
    label.insert(QStringLiteral("rows"), parsed->label.rows);
    label.insert(QStringLiteral("gap"), parsed->label.gapMm);
    doc.insert(QStringLiteral("label"), label);
  }
  path_ = file;
  doc_ = doc;
  // Clearing makes the stack clean. The values filled in above therefore do not count as a change,
  // and modified() is false right after opening.
  undo_.clear();
  for (const auto& l : listeners_) l();
  return Status::ok();
}

QString DesignDocument::formsFolder() const { return QFileInfo(path_).absolutePath(); }

// Follows the undo stack's clean mark, set by open and save. Undoing back to the saved state makes
// the document unmodified again.
bool DesignDocument::modified() const { return !undo_.isClean(); }

// The list names what is forbidden; an action that is not in it is permitted, so an empty list
// permits everything.
bool DesignDocument::allowed(int action) const {
  return std::find(prohibitions_.begin(), prohibitions_.end(), action) == prohibitions_.end();
}

// ---- checking and committing

Status DesignDocument::check(const QJsonObject& candidate) const {
  // The candidate goes through the same text parser as a file from disk, so an edit cannot create
  // a document that open would refuse at this stage.
  Result<ReportProject> project = parseProject(QJsonDocument(candidate).toJson(QJsonDocument::Compact), type_, path_);
  if (!project) return project.status();
  if (!hasObjects(project.value())) return Status::ok();
  Result<ProjectModel> model = readProjectModel(project.value());
  // kNoObjects passes, as in open; otherwise the last object could not be deleted.
  if (!model && model.status().subCode() != kNoObjects) return model.status();
  return Status::ok();
}

// The single gate for edits: it checks the candidate and pushes it as one undo step. When it
// fails, doc_ and the undo history are untouched, so callers can build a candidate freely and
// simply return the status.
Status DesignDocument::commit(const QJsonObject& candidate, const QString& text, int mergeId, const QString& mergeKey) {
  // A change that changes nothing succeeds without an undo step, without marking the document
  // modified and without calling the listeners.
  if (candidate == doc_) return Status::ok();
  Status s = check(candidate);
  if (!s) return s;
  // The stack takes ownership of the step and runs its redo inside push. When push returns, doc_
  // already holds the candidate and the listeners have been called.
  undo_.push(new DocumentStep(*this, doc_, candidate, text, mergeId, mergeKey));
  return Status::ok();
}

// Both directions of an undo step end here. It does no checking, because the documents held by
// steps were checked before they were pushed or were current before.
void DesignDocument::replace(const QJsonObject& doc) {
  doc_ = doc;
  for (const auto& l : listeners_) l();
}

Status DesignDocument::mayEdit(int index) const {
  // The range is tested first so that the lock test and its message speak of an object that
  // exists.
  if (index < 0 || index >= objectCount()) return refuse(QStringLiteral("Dieses Objekt gibt es nicht."));
  if (locked(index)) {
    return refuse(QStringLiteral("Das Objekt %1 ist gesperrt.").arg(object(index).value(QStringLiteral("id")).toString()));
  }
  return Status::ok();
}

Status DesignDocument::mayEditPath(int index, const QString& path) const {
  if (index >= 0) {
    // Typing into the property list would go round the permission that setLocked asks for, so this
    // path is refused for unlocked objects as well.
    if (path == QLatin1String("locked")) return refuse(QStringLiteral("Die Sperre wird mit \"Sperren\" gesetzt."));
    return mayEdit(index);
  }
  // Only the first part decides: "page.margins.0" is a matter of "page" and needs the same
  // permission as the page set-up dialog.
  const QString head = path.section(QLatin1Char('.'), 0, 0);
  if ((head == QLatin1String("page") || head == QLatin1String("label")) && !allowed(kActionPageSetup)) {
    return refuse(QStringLiteral("Die Seite darf hier nicht eingerichtet werden."));
  }
  if (head == QLatin1String("layers") && !allowed(kActionLayers)) {
    return refuse(QStringLiteral("Die Ebenen dürfen hier nicht geändert werden."));
  }
  // Objects must be reached through their index, where the lock is tested; a root path such as
  // "objects.0.rect" would skip that test. The other three keys identify the file itself.
  if (head == kObjects || head == QLatin1String("format") || head == QLatin1String("version") || head == QLatin1String("kind")) {
    return refuse(QStringLiteral("Dieser Wert kann nicht geändert werden."));
  }
  return Status::ok();
}

// ---- objects

int DesignDocument::objectCount() const { return static_cast<int>(doc_.value(kObjects).toArray().size()); }

// An index out of range gives an empty object, as QJsonArray::at then returns Undefined. locked()
// is false and objectType() empty in that case.
QJsonObject DesignDocument::object(int index) const { return doc_.value(kObjects).toArray().at(index).toObject(); }

QString DesignDocument::objectType(int index) const { return object(index).value(QStringLiteral("type")).toString(); }

bool DesignDocument::locked(int index) const { return object(index).value(QStringLiteral("locked")).toBool(false); }

QRectF DesignDocument::objectRect(int index) const {
  const QJsonObject o = object(index);
  if (o.value(QStringLiteral("type")).toString() == QLatin1String("line")) {
    const QJsonArray f = o.value(QStringLiteral("from")).toArray(), t = o.value(QStringLiteral("to")).toArray();
    // The corners are the line's start and end, not sorted. A line from (50, 10) to (20, 10) gives
    // a width of -30, so callers that need a proper rectangle must normalize it.
    return QRectF(QPointF(f.at(0).toDouble(), f.at(1).toDouble()), QPointF(t.at(0).toDouble(), t.at(1).toDouble()));
  }
  const QJsonArray r = o.value(QStringLiteral("rect")).toArray();
  return QRectF(r.at(0).toDouble(), r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble());
}

// Builds the object with its defaults, tests its names or its picture, and commits it as one step.
// The result is the index of the new object. A refusal anywhere leaves the document without it.
Result<int> DesignDocument::placeObject(const QString& type, const QRectF& rectIn, const QString& text) {
  if (!designObjectTypes().contains(type)) return refuse(QStringLiteral("Unbekannte Objektart %1.").arg(type));
  // A mere click gives a rectangle of no size; the minimum of 1 mm keeps the new object visible
  // and large enough to take hold of.
  const QRectF rect(rounded(rectIn.x()), rounded(rectIn.y()), std::max(1.0, rounded(rectIn.width())),
                    std::max(1.0, rounded(rectIn.height())));
  // A name of its own ("Text3"), so messages about it can be told apart.
  QString id;
  // Takes the lowest free number: with Text1 and Text3 present the new one is Text2. The search
  // ends because the objects can occupy only finitely many numbers.
  for (int n = 1; id.isEmpty(); ++n) {
    const QString c = designTypeTitle(type).remove(QLatin1Char(' ')) + QString::number(n);
    bool taken = false;
    for (int i = 0; i < objectCount() && !taken; ++i) taken = object(i).value(QStringLiteral("id")).toString() == c;
    if (!taken) id = c;
  }
  QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("type"), type}};
  if (type == QLatin1String("line")) {
    // A new line runs level along the top edge and ignores the drawn height: a rectangle at (10,
    // 20) of 50 x 5 mm gives a line from (10, 20) to (60, 20).
    o.insert(QStringLiteral("from"), QJsonArray{rect.left(), rect.top()});
    o.insert(QStringLiteral("to"), QJsonArray{rect.right(), rect.top()});
    o.insert(QStringLiteral("pen"), QJsonObject{{QStringLiteral("width"), 0.3}});
  } else {
    o.insert(QStringLiteral("rect"), rectArray(rect));
  }
  if (type == QLatin1String("text")) {
    o.insert(QStringLiteral("text"), text.isEmpty() ? QStringLiteral("Text") : text);
    if (Status s = checkNames(o.value(QStringLiteral("text")).toString(), PropKind::Template); !s) return s;
  } else if (type == QLatin1String("richtext")) {
    // The text is taken as an expression without its equals sign, which is added here. An empty
    // source is stored without a name check, since a lone "=" would be refused.
    o.insert(QStringLiteral("source"), text.isEmpty() ? QString() : QStringLiteral("=") + text);
    if (!text.isEmpty()) {
      if (Status s = checkNames(QStringLiteral("=") + text, PropKind::Value); !s) return s;
    }
  } else if (type == QLatin1String("picture")) {
    // Without a name the picture draws nothing until one is chosen.
    o.insert(QStringLiteral("file"), text.isEmpty() ? QStringLiteral("=''") : text);
    if (!text.isEmpty()) {
      Result<QString> file = resolvePicture(formsFolder(), text, QFileInfo(path_).fileName());
      if (!file) return file.status();
    }
  } else if (type == QLatin1String("table")) {
    QJsonArray columns;
    // Two columns share the drawn width: 90 mm gives 45 and 45. Rounding works on each column, so
    // 25.5 mm gives twice 12.8 and the sum is a tenth wider than the frame.
    for (int c = 0; c < 2; ++c) {
      columns.append(QJsonObject{{QStringLiteral("width"), std::max(1.0, rounded(rect.width() / 2))},
                                 {QStringLiteral("header"), QJsonObject{{QStringLiteral("text"), QStringLiteral("Spalte %1").arg(c + 1)}}},
                                 {QStringLiteral("body"), QJsonObject{{QStringLiteral("text"), QString()}}}});
    }
    o.insert(QStringLiteral("columns"), columns);
    o.insert(QStringLiteral("grid"), QJsonObject{{QStringLiteral("width"), 0.2}});
  }
  QJsonObject candidate = doc_;
  QJsonArray objects = candidate.value(kObjects).toArray();
  objects.append(o);
  candidate.insert(kObjects, objects);
  Status s = commit(candidate, QStringLiteral("%1 einfügen").arg(designTypeTitle(type)));
  if (!s) return s;
  // The object was appended, and commit has already put the candidate into doc_, so the last index
  // is the new one.
  return objectCount() - 1;
}

Status DesignDocument::moveObject(int index, QPointF delta) {
  if (Status s = mayEdit(index); !s) return s;
  QJsonObject o = object(index);
  const double dx = rounded(delta.x()), dy = rounded(delta.y());
  // A shift below 0.05 mm in both directions rounds to nothing, so a shaky click leaves no undo
  // step.
  if (dx == 0 && dy == 0) return Status::ok();
  if (o.value(QStringLiteral("type")).toString() == QLatin1String("line")) {
    for (const char* key : {"from", "to"}) {
      const QJsonArray p = o.value(QLatin1String(key)).toArray();
      // The sum is rounded again, which puts the object on the 0.1 mm grid: 12.34 moved by 0.1
      // becomes 12.4. It also stops small binary errors from adding up over many moves.
      o.insert(QLatin1String(key), QJsonArray{rounded(p.at(0).toDouble() + dx), rounded(p.at(1).toDouble() + dy)});
    }
  } else {
    QJsonArray r = o.value(QStringLiteral("rect")).toArray();
    r[0] = rounded(r.at(0).toDouble() + dx);
    r[1] = rounded(r.at(1).toDouble() + dy);
    o.insert(QStringLiteral("rect"), r);
  }
  // The whole object is replaced at once, so both coordinates change in one undo step and the
  // listeners hear of it once. The root path is fine here because mayEdit was asked above.
  return commit(withValue(-1, QStringLiteral("objects.%1").arg(index), o, false), QStringLiteral("Verschieben"));
}

Status DesignDocument::resizeObject(int index, QSizeF size) {
  if (Status s = mayEdit(index); !s) return s;
  QJsonObject o = object(index);
  if (o.value(QStringLiteral("type")).toString() == QLatin1String("line")) {
    const QJsonArray f = o.value(QStringLiteral("from")).toArray();
    // The start stays and the end is set from it. Width and height may be negative, which lets a
    // line point left or up; the 1 mm minimum holds only for the other objects.
    o.insert(QStringLiteral("to"), QJsonArray{rounded(f.at(0).toDouble() + size.width()), rounded(f.at(1).toDouble() + size.height())});
  } else {
    QJsonArray r = o.value(QStringLiteral("rect")).toArray();
    r[2] = std::max(1.0, rounded(size.width()));
    r[3] = std::max(1.0, rounded(size.height()));
    o.insert(QStringLiteral("rect"), r);
  }
  return commit(withValue(-1, QStringLiteral("objects.%1").arg(index), o, false), QStringLiteral("Größe ändern"));
}

// The permission to delete and the object's own lock must both allow it. Objects behind the
// deleted one move down by one index, so a selection kept by index has to be renewed.
Status DesignDocument::deleteObject(int index) {
  if (!allowed(kActionDeleteObjects)) return refuse(QStringLiteral("Objekte dürfen hier nicht gelöscht werden."));
  if (Status s = mayEdit(index); !s) return s;
  QJsonObject candidate = doc_;
  QJsonArray objects = candidate.value(kObjects).toArray();
  objects.removeAt(index);
  candidate.insert(kObjects, objects);
  return commit(candidate, QStringLiteral("Löschen"));
}

Status DesignDocument::setLocked(int index, bool on) {
  // mayEdit cannot be used here, because it refuses locked objects and no lock could then be
  // removed.
  if (index < 0 || index >= objectCount()) return refuse(QStringLiteral("Dieses Objekt gibt es nicht."));
  // Setting a lock needs no permission; only taking an existing one away does.
  if (!on && locked(index) && !allowed(kActionLockedObjects)) {
    return refuse(QStringLiteral("Die Sperre des Objekts darf hier nicht aufgehoben werden."));
  }
  // Unlocking removes the key instead of storing false, since a missing key reads as unlocked.
  // Locking a locked object gives an equal document and thus no undo step.
  return commit(withValue(index, QStringLiteral("locked"), QJsonValue(true), !on), on ? QStringLiteral("Sperren") : QStringLiteral("Entsperren"));
}

// Moves the object one place in the array; a higher index counts as further in front. After
// success the object is found at index + 1 or index - 1.
Status DesignDocument::reorder(int index, bool toFront) {
  if (Status s = mayEdit(index); !s) return s;
  const int other = toFront ? index + 1 : index - 1;
  // Already at the end in that direction: reported as success, with no undo step.
  if (other < 0 || other >= objectCount()) return Status::ok();
  QJsonObject candidate = doc_;
  QJsonArray objects = candidate.value(kObjects).toArray();
  const QJsonValue a = objects.at(index);
  objects[index] = objects.at(other);
  objects[other] = a;
  candidate.insert(kObjects, objects);
  return commit(candidate, toFront ? QStringLiteral("Nach vorne") : QStringLiteral("Nach hinten"));
}

// ---- properties

QJsonValue DesignDocument::value(int index, const QString& path) const {
  return getAt(doc_, fullPath(index, path).split(QLatin1Char('.')));
}

QString DesignDocument::valueText(int index, const QString& path, PropKind kind) const {
  const QJsonValue v = value(index, path);
  if (v.isBool()) return v.toBool() ? QStringLiteral("ja") : QStringLiteral("nein");
  if (v.isDouble()) return numberText(v.toDouble());
  if (v.isString()) return v.toString();
  // A flag that is not in the document is shown as no, so the field is not blank. Other missing
  // values, and arrays or objects, give an empty text.
  if (kind == PropKind::Flag) return QStringLiteral("nein");
  return QString();
}

// Gives a changed copy of the document for commit or check and leaves doc_ as it is. With remove
// set, value is ignored.
QJsonObject DesignDocument::withValue(int index, const QString& path, const QJsonValue& value, bool remove) const {
  return setAt(doc_, fullPath(index, path).split(QLatin1Char('.')), 0, value, remove).toObject();
}

Result<QJsonValue> DesignDocument::parseInput(const QString& input, PropKind kind) const {
  const QString t = input.trimmed();
  // Undefined is a successful answer and means "take the property out", so that the reader's
  // default applies again. Refused input comes back as an error status instead.
  const QJsonValue removed(QJsonValue::Undefined);
  const bool expr = t.startsWith(QLatin1Char('='));
  switch (kind) {
    case PropKind::Number: {
      if (t.isEmpty()) return removed;
      if (auto d = readNumber(t)) return QJsonValue(*d);
      return refuse(QStringLiteral("Bitte eine Zahl eingeben."));
    }
    case PropKind::Text:
    case PropKind::Value:
    case PropKind::Condition:
    case PropKind::Choice:
      if (t.isEmpty()) return removed;
      return QJsonValue(kind == PropKind::Text || kind == PropKind::Choice ? t : input.trimmed());
    // Templates keep their blanks and may be empty: here an empty text is a value, not a removal.
    case PropKind::Template: return QJsonValue(input);
    case PropKind::ValueNumber: {
      if (t.isEmpty()) return removed;
      // Expressions are stored as text with their equals sign and fixed numbers as JSON numbers:
      // "=a*2" stays a string, "12,5" becomes 12.5. The leading sign tells them apart later.
      if (expr) return QJsonValue(t);
      if (auto d = readNumber(t)) return QJsonValue(*d);
      return refuse(QStringLiteral("Bitte eine Zahl oder =Ausdruck eingeben."));
    }
    case PropKind::ValueFlag: {
      if (t.isEmpty()) return removed;
      if (expr) return QJsonValue(t);
      if (auto b = readFlag(t)) return QJsonValue(*b);
      return refuse(QStringLiteral("Bitte ja, nein oder =Ausdruck eingeben."));
    }
    case PropKind::Color:
      if (t.isEmpty()) return removed;
      // Qt decides what is a colour. The text is stored as typed, so a named colour keeps its name
      // in the project.
      if (!QColor::isValidColorName(t)) return refuse(QStringLiteral("\"%1\" ist keine Farbe (z. B. #c00000 oder red).").arg(t));
      return QJsonValue(t);
    case PropKind::Flag: {
      // Empty input stores false here, while for ValueFlag above it removes the property.
      if (auto b = readFlag(t)) return QJsonValue(*b);
      return refuse(QStringLiteral("Bitte ja oder nein eingeben."));
    }
  }
  return removed;
}

// Expressions and templates are compiled and their names looked up in the declared sample record: a
// name nobody declares would refuse the print at its start, so it is refused here already.
Status DesignDocument::checkNames(const QString& input, PropKind kind) const {
  const DeclarationScope scope(declarations_);
  QString t = input.trimmed();
  if (kind == PropKind::Template) {
    // The untrimmed input is compiled, because that is what parseInput stores for a template.
    Result<TextTemplate> tpl = TextTemplate::compile(input);
    if (!tpl) return tpl.status();
    return tpl->bind(scope);
  }
  if (kind == PropKind::Condition) {
    // Conditions are expressions by nature, so the equals sign is optional: "a > 1" and "=a > 1"
    // are checked alike.
    if (t.startsWith(QLatin1Char('='))) t.remove(0, 1);
  } else if (kind == PropKind::Value || kind == PropKind::ValueNumber || kind == PropKind::ValueFlag) {
    // Without the equals sign the value is fixed text or a number and holds no names to look up.
    if (!t.startsWith(QLatin1Char('='))) return Status::ok();
    t.remove(0, 1);
  } else {
    return Status::ok();
  }
  // Catches a lone "=" with a clear message before the compiler sees an empty text.
  if (t.trimmed().isEmpty()) return refuse(QStringLiteral("Der Ausdruck ist leer."));
  Result<ReportExpr> e = ReportExpr::compile(t);
  if (!e) return e.status();
  return e->bind(scope);
}

// Shared by checkValue and setValue, so the verdict while typing and the one on storing come from
// the same steps: permission, form of the input, names, picture, and last the whole document. It
// changes nothing itself.
Result<QJsonObject> DesignDocument::candidateFor(int index, const QString& path, const QString& input, PropKind kind) const {
  if (Status s = mayEditPath(index, path); !s) return s;
  Result<QJsonValue> v = parseInput(input, kind);
  if (!v) return v.status();
  // A removed property has no text to compile. Without this test, clearing a condition would be
  // refused as an empty expression.
  if (!v->isUndefined()) {
    if (Status s = checkNames(input, kind); !s) return s;
  }
  // A fixed picture name must lie inside the forms folder, as the renderer requires.
  if (index >= 0 && path == QLatin1String("file") && v->isString() && !v->toString().startsWith(QLatin1Char('='))) {
    Result<QString> file = resolvePicture(formsFolder(), v->toString(), QFileInfo(path_).fileName());
    if (!file) return file.status();
  }
  QJsonObject candidate = withValue(index, path, *v, v->isUndefined());
  // A renamed layer takes its objects along.
  static const QRegularExpression layerName(QStringLiteral("^layers\\.(\\d+)\\.name$"));
  // Matches the name of a layer alone, such as "layers.0.name", not its condition. Objects refer
  // to layers by name, so after a rename they would otherwise still carry the old one.
  if (index < 0 && layerName.match(path).hasMatch() && v->isString() && candidate.contains(kObjects)) {
    // Read from doc_, which still has the old name; the candidate already holds the new one.
    const QString old = value(-1, path).toString();
    QJsonArray objects = candidate.value(kObjects).toArray();
    for (qsizetype i = 0; i < objects.size(); ++i) {
      QJsonObject o = objects.at(i).toObject();
      // Objects without a layer read as an empty name here and would match a layer whose old name
      // was empty, hence the first test. Case is ignored, so "kopf" follows when "Kopf" is
      // renamed.
      if (!old.isEmpty() && o.value(QStringLiteral("layer")).toString().compare(old, Qt::CaseInsensitive) == 0) {
        o.insert(QStringLiteral("layer"), v->toString());
        objects[i] = o;
      }
    }
    candidate.insert(kObjects, objects);
  }
  if (Status s = check(candidate); !s) return s;
  return candidate;
}

// A trial run for input still being typed: the candidate is thrown away, with no undo step and no
// call to the listeners.
Status DesignDocument::checkValue(int index, const QString& path, const QString& input, PropKind kind) const {
  Result<QJsonObject> candidate = candidateFor(index, path, input, kind);
  return candidate ? Status::ok() : candidate.status();
}

Status DesignDocument::setValue(int index, const QString& path, const QString& input, PropKind kind) {
  Result<QJsonObject> candidate = candidateFor(index, path, input, kind);
  if (!candidate) return candidate.status();
  // The id 1 and the full path let consecutive edits of one property merge: entering 1, 12 and 120
  // as a width leaves one undo step.
  return commit(candidate.value(), QStringLiteral("Eigenschaft ändern"), 1, fullPath(index, path));
}

// ---- page set-up, layers

PageSetup DesignDocument::page() const {
  // Parses the whole document on each call, so the result includes the parser's defaults for keys
  // not written out. Callers that need several values should keep the returned copy.
  Result<ReportProject> p = parseProject(QJsonDocument(doc_).toJson(QJsonDocument::Compact), type_, path_);
  return p ? p->page : PageSetup();
}

LabelGrid DesignDocument::labelGrid() const {
  Result<ReportProject> p = parseProject(QJsonDocument(doc_).toJson(QJsonDocument::Compact), type_, path_);
  return p ? p->label : LabelGrid();
}

Status DesignDocument::setPage(const PageSetup& s) {
  if (!allowed(kActionPageSetup)) return refuse(QStringLiteral("Die Seite darf hier nicht eingerichtet werden."));
  QJsonObject candidate = doc_;
  QJsonObject page = candidate.value(QStringLiteral("page")).toObject();
  page.insert(QStringLiteral("width"), s.widthMm);
  page.insert(QStringLiteral("height"), s.heightMm);
  // The order in the file is left, top, right, bottom, the same as in open. The values themselves
  // are judged by the check inside commit.
  page.insert(QStringLiteral("margins"), QJsonArray{s.marginLeftMm, s.marginTopMm, s.marginRightMm, s.marginBottomMm});
  candidate.insert(QStringLiteral("page"), page);
  return commit(candidate, QStringLiteral("Seite einrichten"));
}

Status DesignDocument::setLabelGrid(const LabelGrid& g) {
  if (!allowed(kActionPageSetup)) return refuse(QStringLiteral("Die Seite darf hier nicht eingerichtet werden."));
  if (type_ != kProjectLabel) return refuse(QStringLiteral("Nur Etiketten haben ein Raster."));
  QJsonObject candidate = doc_;
  // Other keys inside "label" are kept, as only the three grid values are replaced.
  QJsonObject label = candidate.value(QStringLiteral("label")).toObject();
  label.insert(QStringLiteral("columns"), g.columns);
  label.insert(QStringLiteral("rows"), g.rows);
  label.insert(QStringLiteral("gap"), g.gapMm);
  candidate.insert(QStringLiteral("label"), label);
  return commit(candidate, QStringLiteral("Etikettenraster"));
}

QStringList DesignDocument::layerNames() const {
  QStringList names;
  // A layer without a name gives an empty entry instead of being skipped, so positions in this
  // list match those in the "layers" array. removeLayer relies on that.
  for (const QJsonValue& l : doc_.value(QStringLiteral("layers")).toArray()) names << l.toObject().value(QStringLiteral("name")).toString();
  return names;
}

Status DesignDocument::addLayer(const QString& name, const QString& when) {
  if (!allowed(kActionLayers)) return refuse(QStringLiteral("Die Ebenen dürfen hier nicht geändert werden."));
  if (name.trimmed().isEmpty()) return refuse(QStringLiteral("Die Ebene braucht einen Namen."));
  QJsonObject layer{{QStringLiteral("name"), name.trimmed()}};
  // A layer without a condition gets no "when" key at all. An empty one must not reach checkNames,
  // which refuses empty expressions.
  if (!when.trimmed().isEmpty()) {
    if (Status s = checkNames(when, PropKind::Condition); !s) return s;
    layer.insert(QStringLiteral("when"), when.trimmed());
  }
  QJsonObject candidate = doc_;
  QJsonArray layers = candidate.value(QStringLiteral("layers")).toArray();
  layers.append(layer);
  candidate.insert(QStringLiteral("layers"), layers);
  return commit(candidate, QStringLiteral("Ebene hinzufügen"));
}

Status DesignDocument::removeLayer(int layer) {
  if (!allowed(kActionLayers)) return refuse(QStringLiteral("Die Ebenen dürfen hier nicht geändert werden."));
  const QStringList names = layerNames();
  if (layer < 0 || layer >= names.size()) return refuse(QStringLiteral("Diese Ebene gibt es nicht."));
  QJsonObject candidate = doc_;
  QJsonArray layers = candidate.value(QStringLiteral("layers")).toArray();
  layers.removeAt(layer);
  candidate.insert(QStringLiteral("layers"), layers);
  // Its objects are then drawn on every page.
  QJsonArray objects = candidate.value(kObjects).toArray();
  for (qsizetype i = 0; i < objects.size(); ++i) {
    QJsonObject o = objects.at(i).toObject();
    if (o.value(QStringLiteral("layer")).toString().compare(names[layer], Qt::CaseInsensitive) == 0) {
      // One locked object refuses the whole removal. Objects changed earlier in this loop were
      // changed only in the copies, so doc_ keeps the layer and its objects as they were.
      if (o.value(QStringLiteral("locked")).toBool()) return refuse(QStringLiteral("Auf der Ebene liegen gesperrte Objekte."));
      o.remove(QStringLiteral("layer"));
      objects[i] = o;
    }
  }
  // Written back only if the key was there, since a project without objects would otherwise gain
  // an empty list. Layer and objects change in one undo step.
  if (candidate.contains(kObjects)) candidate.insert(kObjects, objects);
  return commit(candidate, QStringLiteral("Ebene entfernen"));
}

// ---- table columns and formats

int DesignDocument::columnCount(int index) const {
  // Gives 0 for an object without columns. The range tests in the column and format methods then
  // refuse such an object without asking for its type.
  return static_cast<int>(object(index).value(QStringLiteral("columns")).toArray().size());
}

Status DesignDocument::addColumn(int index, double widthMm) {
  if (Status s = mayEdit(index); !s) return s;
  if (objectType(index) != QLatin1String("table")) return refuse(QStringLiteral("Das Objekt ist keine Tabelle."));
  const int n = columnCount(index);
  const QJsonObject column{{QStringLiteral("width"), widthMm},
                           {QStringLiteral("header"), QJsonObject{{QStringLiteral("text"), QStringLiteral("Spalte %1").arg(n + 1)}}},
                           {QStringLiteral("body"), QJsonObject{{QStringLiteral("text"), QString()}}}};
  // The path points one place behind the last column, where setAt appends. With two columns the
  // new one is stored at "columns.2" and titled "Spalte 3".
  return commit(withValue(index, QStringLiteral("columns.%1").arg(n), column, false), QStringLiteral("Spalte hinzufügen"));
}

Status DesignDocument::removeColumn(int index, int column) {
  if (Status s = mayEdit(index); !s) return s;
  if (column < 0 || column >= columnCount(index)) return refuse(QStringLiteral("Diese Spalte gibt es nicht."));
  // Tested after the range, so a wrong column number gets its own message even in a table with one
  // column.
  if (columnCount(index) == 1) return refuse(QStringLiteral("Eine Tabelle braucht mindestens eine Spalte."));
  return commit(withValue(index, QStringLiteral("columns.%1").arg(column), QJsonValue(), true), QStringLiteral("Spalte entfernen"));
}

int DesignDocument::formatCount(int index, int column, const QString& part) const {
  // part is the key of a cell inside the column, such as "header" or "body". If it has no
  // "formats" yet, the missing value reads as an empty array and the count is 0.
  return static_cast<int>(value(index, QStringLiteral("columns.%1.%2.formats").arg(column).arg(part)).toArray().size());
}

Status DesignDocument::addFormat(int index, int column, const QString& part, const QString& when) {
  if (Status s = mayEdit(index); !s) return s;
  // Needed before the path is built: setAt would fill the gap up to a column that does not exist
  // with nulls.
  if (column < 0 || column >= columnCount(index)) return refuse(QStringLiteral("Diese Spalte gibt es nicht."));
  // An empty condition is refused here, so a format added this way has one.
  if (Status s = checkNames(when, PropKind::Condition); !s) return s;
  const QJsonObject format{{QStringLiteral("when"), when.trimmed()}, {QStringLiteral("bold"), true}};
  // The count is also the index of the next free place. A missing "formats" array is created by
  // setAt on the way.
  const QString path = QStringLiteral("columns.%1.%2.formats.%3").arg(column).arg(part).arg(formatCount(index, column, part));
  return commit(withValue(index, path, format, false), QStringLiteral("Format hinzufügen"));
}

Status DesignDocument::removeFormat(int index, int column, const QString& part, int format) {
  if (Status s = mayEdit(index); !s) return s;
  // Covers a wrong column or part too, because their count is 0. Removing the last format leaves
  // an empty array.
  if (format < 0 || format >= formatCount(index, column, part)) return refuse(QStringLiteral("Dieses Format gibt es nicht."));
  const QString path = QStringLiteral("columns.%1.%2.formats.%3").arg(column).arg(part).arg(format);
  return commit(withValue(index, path, QJsonValue(), true), QStringLiteral("Format entfernen"));
}

// ---- pictures

Status DesignDocument::takePicture(int index, const QString& file) {
  if (Status s = mayEdit(index); !s) return s;
  if (objectType(index) != QLatin1String("picture")) return refuse(QStringLiteral("Das Objekt ist kein Bild."));
  const QString formName = QFileInfo(path_).fileName();
  const QFileInfo source(file);
  Result<QImage> image = loadPicture(source.absoluteFilePath(), formName);
  if (!image) return image.status();
  // Both paths are made canonical, with links and ".." resolved, so that the comparison of their
  // beginnings means something. The result is empty if the folder does not exist, which is tested
  // below.
  const QString root = QFileInfo(formsFolder()).canonicalFilePath();
  const QString real = source.canonicalFilePath();
  if (root.isEmpty()) return refuse(QStringLiteral("Der Formularordner %1 ist nicht vorhanden.").arg(formsFolder()));
  QString name;
  QString copied;
  // The slash keeps a neighbour apart: "/data/forms2/a.png" begins with "/data/forms" but not with
  // "/data/forms/". For a file inside, the stored name keeps its subfolder, such as "logos/a.png".
  if (real.startsWith(root + QLatin1Char('/'))) {
    name = QDir(root).relativeFilePath(real);
  } else {
    // Pictures from elsewhere are copied into the forms folder, the only place forms read them from.
    name = source.fileName();
    const QString target = QString::fromStdString(nativePath(QDir(root).filePath(name).toStdString()).string());
    // An existing file is not overwritten, because other forms may use it under that name.
    if (QFileInfo::exists(target)) {
      return refuse(QStringLiteral("Im Formularordner gibt es schon eine Datei \"%1\". Bitte das Bild dort auswählen oder umbenennen.")
                        .arg(QFileInfo(target).fileName()));
    }
    if (!QFile::copy(real, target)) {
      return refuse(QStringLiteral("Das Bild kann nicht in den Formularordner kopiert werden."));
    }
    copied = target;
  }
  Status s = setValue(index, QStringLiteral("file"), name, PropKind::Value);
  // If the document refuses the name, the fresh copy is taken away again. copied is empty for a
  // picture that was already in the folder, so the user's own file is not deleted.
  if (!s && !copied.isEmpty()) QFile::remove(copied);
  return s;
}

// ---- output

int DesignDocument::render(PageRecording& recording, QString* why) const {
  // Earlier pages are dropped first. If the parse below fails, the recording stays empty; after a
  // successful parse it ends with at least one page.
  recording.clear();
  Result<ReportProject> project = parseProject(QJsonDocument(doc_).toJson(QJsonDocument::Compact), type_, path_);
  if (!project) {
    if (why) *why = QString::fromStdString(project.status().message());
    return project.status().subCode();
  }
  // The renderer is not started for a project without objects; a blank sheet of the right size
  // lets the canvas show something.
  if (objectCount() == 0) {
    recording.newPage(QSizeF(project->page.widthMm, project->page.heightMm));
    return kOk;
  }
  const Declarations& data = *declarations_;
  ProjectRenderer renderer;
  int code = renderer.begin(project.value(), data, recording);
  if (code == kOk) {
    if (type_ == kProjectList) {
      code = renderer.printPage(data);
      if (code == kOk) code = renderer.printRow(data);
      // kNewPage asks for another page before going on, so the page is begun again and the same
      // row is tried once more. The sample list thus consists of a single row.
      if (code == kNewPage) {
        code = renderer.printPage(data);
        if (code == kOk) code = renderer.printRow(data);
      }
      // Entered after success or when a page is still wanted, not after an error. Each kNewPage
      // repeats the call, at most three calls in all, so a table end that fits nowhere cannot loop
      // for ever.
      for (int i = 0; code == kOk || (code == kNewPage && i < 3); ++i) {
        code = renderer.finishTable(data);
        if (code != kNewPage) break;
      }
    } else {
      for (int page = 0; page < kMaxSamplePages; ++page) {
        code = renderer.printRecord(data);
        // Other projects repeat the record while it asks for a further page, up to the limit. A
        // label is printed once, whatever it answers.
        if (code != kNewPage || type_ == kProjectLabel) break;
      }
    }
  }
  // A wish for yet another page only means that the sample was cut short, so it is not reported as
  // an error.
  if (code == kNewPage) code = kOk;
  if (code != kOk && why) *why = renderer.error();
  // Also after an error there is a page to show, so the user can go on editing and correct the
  // cause.
  if (recording.empty()) recording.newPage(QSizeF(project->page.widthMm, project->page.heightMm));
  return code;
}

Status DesignDocument::save() {
  if (path_.trimmed().isEmpty()) return refuse(QStringLiteral("Das Projekt hat keinen Dateinamen."));
  if (Status s = check(doc_); !s) return s;
  // The writer is given the parsed project, not the raw JSON, so this second parse supplies its
  // input.
  Result<ReportProject> project = parseProject(QJsonDocument(doc_).toJson(QJsonDocument::Compact), type_, path_);
  if (!project) return project.status();
  const QString file = resolveProjectPath(path_, type_);
  if (Status s = saveProject(file, project.value()); !s) return s;
  // What was written must be what the engine reads.
  Result<ReportProject> back = loadProject(file, type_);
  // From here on the file is already written. If it cannot be read back, the error is returned
  // before the clean mark is set, and unsaved changes still count as modified.
  if (!back) return back.status();
  if (hasObjects(back.value())) {
    Result<ProjectModel> model = readProjectModel(back.value());
    if (!model && model.status().subCode() != kNoObjects) return model.status();
  }
  path_ = back->path;
  isNew_ = false;
  // Set before the listeners run, so that modified() already answers false when they ask.
  undo_.setClean();
  for (const auto& l : listeners_) l();
  return Status::ok();
}

Status DesignDocument::saveAs(const QString& path) {
  if (!allowed(kActionSaveAs)) return refuse(QStringLiteral("Das Projekt darf hier nicht unter einem anderen Namen gespeichert werden."));
  const QString old = path_;
  // save writes to path_, so the new name must be in place beforehand. It is put back if saving
  // fails, and the document then still belongs to its former file.
  path_ = resolveProjectPath(path, type_);
  Status s = save();
  if (!s) path_ = old;
  return s;
}

}  // namespace mv::platform::report
