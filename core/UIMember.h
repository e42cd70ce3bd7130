// The screens by number; a member's name is its template's name and its screen object's name.
#pragma once

#include <cstdint>
#include <string_view>

// Gives each screen a fixed number and maps that number back to its name. The values are written
// out, so adding or moving a member does not renumber the others. UIMemberName repeats the list by
// hand, so a new member needs a line in both places, spelled the same.
enum class UIMember : int32_t {
  None = 0,
  UI_Tutorial = 1,
  UI_Login = 2,
  UI_Main = 3,
  UI_Battle = 4,
  UI_Market = 5,
  UI_Adventure = 6,
  UI_BuildManager = 7,
  UI_Guild = 8,
  UI_Intellengent = 9,
  UI_Enhance = 10,
  UI_Mercenary = 11,
  UI_OfflineLog = 12,
  UI_Functions = 13,
  UI_Map = 14,
  // The numbering jumps from 14 to 17; 15 and 16 belong to no member.
  UI_Quest = 17,
  UI_CoinShop = 18,
  UI_DailyCheck = 19,
  UI_Mail = 20,
  UI_Help = 21,
  UI_BoxInfo = 22,
  UI_BackupServer = 23,
  UI_Gacha = 24,
};

// The member's name ("UI_Main"); "" for a number that names no screen.
constexpr std::string_view UIMemberName(UIMember member) {
  // There is no default case, which lets a compiler that checks enum switches warn when a member
  // has no line here.
  switch (member) {
    // None has a name of its own, so an empty result does not mean None.
    case UIMember::None: return "None";
    case UIMember::UI_Tutorial: return "UI_Tutorial";
    case UIMember::UI_Login: return "UI_Login";
    case UIMember::UI_Main: return "UI_Main";
    case UIMember::UI_Battle: return "UI_Battle";
    case UIMember::UI_Market: return "UI_Market";
    case UIMember::UI_Adventure: return "UI_Adventure";
    case UIMember::UI_BuildManager: return "UI_BuildManager";
    case UIMember::UI_Guild: return "UI_Guild";
    case UIMember::UI_Intellengent: return "UI_Intellengent";
    case UIMember::UI_Enhance: return "UI_Enhance";
    case UIMember::UI_Mercenary: return "UI_Mercenary";
    case UIMember::UI_OfflineLog: return "UI_OfflineLog";
    case UIMember::UI_Functions: return "UI_Functions";
    case UIMember::UI_Map: return "UI_Map";
    case UIMember::UI_Quest: return "UI_Quest";
    case UIMember::UI_CoinShop: return "UI_CoinShop";
    case UIMember::UI_DailyCheck: return "UI_DailyCheck";
    case UIMember::UI_Mail: return "UI_Mail";
    case UIMember::UI_Help: return "UI_Help";
    case UIMember::UI_BoxInfo: return "UI_BoxInfo";
    case UIMember::UI_BackupServer: return "UI_BackupServer";
    case UIMember::UI_Gacha: return "UI_Gacha";
  }
  // Reached by a cast number without a member, such as 15.
  return "";
}
