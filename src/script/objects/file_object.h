// FileObject: the object of things that stand for a file (projects, screens, elements, sounds). Its name
// is also its file name, and a "filename" style property can name another file.
#pragma once

#include <string_view>

#include "core/string.h"
#include "script/objects/object.h"

namespace vantora {

class FileObject : public Object {
 public:
  void SetName(std::string_view name) override;

  const String& FileName() const { return fileName_; }
  bool HasFile() const { return hasFile_; }
  const String& DefaultExtension() const { return defaultExtension_; }
  void SetDefaultExtension(std::string_view extension) { defaultExtension_ = extension; }

  // The file behind the object: the named text property ("filename" when empty), else the object's name;
  // a blank after the first "." ends it, so "a.bmp 2" gives "a.bmp".
  String GetFileName(std::string_view propertyName = {});

 private:
  String fileName_;
  bool hasFile_ = false;
  String defaultExtension_;
};

}  // namespace vantora
