/*
 * Scales a fixed speed by frame time, keeping the pace independent of frame rate.
 */
#include "driving/move_car.h"

#include "platform/core/engine.h"

namespace tarmac {

TARMAC_REGISTER(Move_Car)

void Move_Car::Update() { transform().Translate({0, 0, kSpeed * engine().time.deltaTime}, Space::Self); }

}  // namespace tarmac
