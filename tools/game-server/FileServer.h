// The files the game fetches by GET, served from one folder and never from outside it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gameserver {

class FileServer {
 public:
  // Serves the files under root (which is resolved once, here).
  explicit FileServer(const std::string& root);

  // Whether the root folder exists.
  bool Ok() const { return !root_.empty(); }
  // The resolved root folder.
  const std::string& Root() const { return root_; }

  // The bytes of the file at a relative path ("JsonAes2/item.bytes"); nothing when a segment is empty, "." or
  // "..", holds a backslash or a NUL, or when the path (after links) leaves the root or names no regular file.
  std::optional<std::string> Read(std::string_view relative) const;
  // The content type the reply names for a file, by its extension.
  static std::string ContentType(std::string_view path);

 private:
  std::string root_;
};

}  // namespace gameserver
