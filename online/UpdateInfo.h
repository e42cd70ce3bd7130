// The update record "update_info.xml": the newest app build, its store links, and the versions of tables and bundles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Record.h"
#include "online/UpdateFileInfo.h"

struct UpdateInfo {
  // The newest app build; the title's start action opens the update panel while the app's build is lower.
  int32_t Android_Build_Version = 0;
  // True: the update panel cannot be closed.
  bool Android_Flag = false;
  std::string Android_Url;
  std::string Android_Url_Jp;
  std::string Android_Url_En;
  std::string Android_Url_Cn;
  int32_t Ios_Build_Version = 0;
  bool Ios_Flag = false;
  std::string Ios_Url;
  std::string Ios_Url_Jp;
  std::string Ios_Url_En;
  std::string Ios_Url_Cn;
  // True: compare the versions below with the saved ones and download; false: keep the local tables.
  bool UseServerData = false;
  int32_t Div = 0;
  int32_t Dia = 0;
  // The data-table files by table file name.
  std::vector<UpdateFileInfo> Datas;
  // The asset-bundle files by bundle name.
  std::vector<UpdateFileInfo> AssetDatas;

  // The store link of a language: 0..3 their own links; language 4 (which has none) and any other the English one.
  const std::string& GetUrl(int32_t zone) const;

  ENGINE_RECORD(Android_Build_Version, Android_Flag, Android_Url, Android_Url_Jp, Android_Url_En, Android_Url_Cn,
                Ios_Build_Version, Ios_Flag, Ios_Url, Ios_Url_Jp, Ios_Url_En, Ios_Url_Cn, UseServerData, Div, Dia,
                Datas, AssetDatas)
};
