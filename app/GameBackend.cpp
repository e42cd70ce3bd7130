// The back end the game runs on: the platform's own, which also stops when the game asked to quit.
#include "app/GameBackend.h"

#include "core/GameMain.h"

bool GameBackend::QuitRequested() const { return inner_.QuitRequested() || GameMain::QuitRequested(); }
