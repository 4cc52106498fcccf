#pragma once
// Camera: what a view of the world is drawn with. The projection math lives here; drawing is the
// renderer's. The main camera is the first active camera whose object is tagged "MainCamera".
#include "platform/core/component.h"

namespace tarmac {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// What a camera clears before it draws: the colour and depth, only the depth (to draw on top
// of an earlier camera's picture), or nothing.
enum class CameraClearFlags { SolidColor = 2, Depth = 3, Nothing = 4 };
EnumDescription DescribeEnum(CameraClearFlags*);

class Camera : public Behaviour {
 public:
  // Vertical, degrees, on a 16:9 screen or a wider one. A narrower screen (a portrait phone, a
  // 4:3 tablet) keeps the horizontal field that 16:9 gives and shows more above and below
  // instead of cutting the sides off: see verticalFieldOfView.
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  int cullingMask = -1;  // bit n set: objects on layer n are drawn

  static Camera* main(Engine& engine);

  // The widest screen shape whose view fieldOfView sets as it stands.
  static constexpr float kReferenceAspect = 16.0f / 9.0f;

  float aspect() const;
  // The vertical field of view the view is drawn with on the engine's screen: fieldOfView, or
  // wider on a screen narrower than kReferenceAspect, so that the horizontal field never falls
  // below the one fieldOfView gives at 16:9.
  float verticalFieldOfView() const;
  static float VerticalFieldOfViewFor(float fieldOfView, float aspect);
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 worldToCameraMatrix() const;
  // Screen points are in pixels from the bottom-left corner; z is the distance along forward.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Ray ScreenPointToRay(Vector3 screen) const;

  // Makes sure the engine draws the views of its cameras.
  void OnEnable() override;

  static void Describe(TypeInfo<Camera>& t);
};

}  // namespace tarmac
