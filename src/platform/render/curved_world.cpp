/*
 * Collects the three global shader floats into one WorldCurve, read afresh on each call.
 */
#include "platform/render/curved_world.h"

#include "platform/core/engine.h"

namespace tarmac {

WorldCurve WorldCurve::FromGlobals(const Engine& engine) {
  return {engine.GetGlobalFloat(kCurvatureXName), engine.GetGlobalFloat(kCurvatureYName),
          engine.GetGlobalFloat(kCurveDistName)};
}

}  // namespace tarmac
