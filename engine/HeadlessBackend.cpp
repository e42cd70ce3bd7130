// The headless back end: fixed frame time and a frame counter in place of drawing.
#include "engine/HeadlessBackend.h"

namespace engine {

HeadlessBackend::HeadlessBackend(float frameTime) : frameTime_(frameTime) {}

void HeadlessBackend::Draw(const Node&) { ++framesDrawn_; }

}  // namespace engine
