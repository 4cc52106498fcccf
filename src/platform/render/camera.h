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
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  int cullingMask = -1;  // bit n set: objects on layer n are drawn

  static Camera* main(Engine& engine);

  float aspect() const;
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
