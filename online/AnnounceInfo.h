// The announcement record "Announce_info.xml": whether the board shows, its banner version, text and link.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Record.h"

struct AnnounceInfo {
  bool Flag = false;
  // The banner's version: its request carries "?p=" + Parm, so the banner stays cached until it changes.
  int32_t Parm = 0;
  std::string Content;
  std::string Url_Ios;
  // The board's link; 5 characters or fewer means no link.
  std::string Url_Android;

  // The board's text.
  const std::string& GetContent() const { return Content; }
  // The board's link on this platform.
  const std::string& GetUrl() const { return Url_Android; }

  ENGINE_RECORD(Flag, Parm, Content, Url_Ios, Url_Android)
};
