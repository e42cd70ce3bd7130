// The host of every request to the game server (stand-in until the request layer is built).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"

class CorutineInstance : public engine::Component {
 public:
  ENGINE_COMPONENT(CorutineInstance)
  // Receives the raw reply text of a server request.
  using OnRequestCallback = std::function<void(const std::string&)>;

  // The single request host, published when it is created.
  static CorutineInstance* Inst;
  ~CorutineInstance() override;

  // Publishes the request host as soon as it is created.
  void Awake() override;
  // Fetches the announcement record and shows its board when due.
  void SendCheckAnnounce();
  // Uploads the whole save for inheritance; without a callback it is the automatic backup.
  void SendInheritData(int32_t uid, OnRequestCallback callback);
  // Asks for the player's mail.
  void SendGetMail(OnRequestCallback callback);
  // Sends the login-day count request.
  void SendDailyCheck(int32_t uid, OnRequestCallback callback);
  // Asks for a local reminder after some minutes (nothing is scheduled).
  void NotificationMessage(const std::string& key, const std::string& message, int32_t min);

  // Makes the class known to templates.
  static void Register();
};
