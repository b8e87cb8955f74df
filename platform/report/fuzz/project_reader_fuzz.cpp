// Fuzz target for the project reader: any bytes, read as each kind of project, then the objects and
// their expressions. Besides "no crash, no read outside the input" it checks that a failure is always
// one of the engine's project codes, and that every expression of a project that reads evaluates
// without a crash against a record that declares every name as an empty text.
#include <cstdint>
#include <cstdlib>

#include <QGuiApplication>

#include "platform/report/project_file.h"
#include "platform/report/project_model.h"
#include "platform/report/report_codes.h"

using namespace mv::platform;
using namespace mv::platform::report;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

QGuiApplication* application() {
  static int argc = 1;
  static char name[] = "fuzz_project_reader";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return app;
}

// Declares whatever is asked for, as an empty text.
class EveryName : public ExprScope {
 public:
  const Declared* lookup(const QString& name) const override {
    entry_.name = name;
    return &entry_;
  }
  int page() const override { return 2; }

 private:
  mutable Declared entry_{QString(), QString(), kTypeText};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  application();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (int type : {kProjectLabel, kProjectList, kProjectCard}) {
    Result<ReportProject> project = parseProject(bytes, type, QStringLiteral("fuzz"));
    if (!project) {
      check(project.status().subCode() == kProjectDamaged);
      continue;
    }
    Result<ProjectModel> model = readProjectModel(project.value());
    if (!model) {
      check(model.status().subCode() == kProjectDamaged || model.status().subCode() == kNoObjects);
      continue;
    }
    const EveryName scope;
    check(model->bind(scope).isOk());
    for (const ProjectObject& o : model->objects) {
      if (o.visible) (void)o.visible->evaluate(scope);
      for (const TextTemplate& t : o.paragraphs) (void)t.evaluate(scope);
      if (o.source.expr()) (void)o.source.expr()->evaluate(scope);
      if (o.file.expr()) (void)o.file.expr()->evaluate(scope);
    }
  }
  return 0;
}
