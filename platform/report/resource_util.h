// A dialog-resource entry of a control, for the windows of the report engine that build their
// resources in code.
#pragma once

#include "platform/gui/resource.h"

namespace mv::platform::report {

inline gui::ControlResource controlResource(int id, gui::ControlKind kind, const char* name, const char* text,
                                            int width = 0) {
  gui::ControlResource c;
  c.id = id;
  c.kind = kind;
  c.name = name;
  c.text = text;
  c.width = width;
  return c;
}

}  // namespace mv::platform::report
