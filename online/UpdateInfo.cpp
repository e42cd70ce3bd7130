// The store link of the update record by language.
#include "online/UpdateInfo.h"

const std::string& UpdateInfo::GetUrl(int32_t zone) const {
  switch (zone) {
    case 0: return Android_Url;
    case 1: return Android_Url_Jp;
    case 3: return Android_Url_Cn;
    default: return Android_Url_En;
  }
}
