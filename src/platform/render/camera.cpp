/*
 * Builds a camera's view and projection matrices and converts between world and screen points. The
 * projection and the screen rays both use verticalFieldOfView() and aspect(), which keeps the two
 * directions of conversion in agreement. Screen x and y are in pixels, while z is the depth along
 * the camera's forward axis.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera_views.h"

namespace tarmac {

EnumDescription DescribeEnum(CameraClearFlags*) {
  return {{{"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}}};
}

void Camera::Describe(TypeInfo<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("cullingMask", &Camera::cullingMask);
}
TARMAC_REGISTER(Camera)

void Camera::OnEnable() { CameraViews::Of(engine()); }

Camera* Camera::main(Engine& engine) {
  for (Camera* c : engine.ComponentsOfType<Camera>())
    if (c->enabled() && c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

float Camera::aspect() const {
  const Screen& s = engine().screen;
  return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

float Camera::VerticalFieldOfViewFor(float fieldOfView, float aspect) {
  // Written as a negation so that a NaN aspect also returns the field of view unchanged.
  if (!(aspect > 0) || aspect >= kReferenceAspect) return fieldOfView;
  // Keeps the horizontal view of the reference aspect on narrower screens: at half that aspect, 60
  // degrees gives tan 30 * 2 = 1.155, so about 98 degrees.
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::kDeg2Rad) * kReferenceAspect / aspect;
  return 2 * std::atan(tanHalf) * Mathf::kRad2Deg;
}

float Camera::verticalFieldOfView() const { return VerticalFieldOfViewFor(fieldOfView, aspect()); }

Matrix4x4 Camera::projectionMatrix() const {
  return Matrix4x4::Perspective(verticalFieldOfView(), aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Camera space keeps the engine's axes (+z forward), without scale.
  return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one()).inverse();
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 cam = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector3 ndc = projectionMatrix().MultiplyPoint(cam);
  const Screen& s = engine().screen;
  // z is taken from camera space, not from the projected point, so ScreenToWorldPoint can take it
  // back.
  return {(ndc.x + 1) * 0.5f * static_cast<float>(s.width), (ndc.y + 1) * 0.5f * static_cast<float>(s.height), cam.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Ray r = ScreenPointToRay(screen);
  Vector3 fwd = transform().forward();
  // Cosine between ray and forward axis, turning depth into length: depth 10, near plane 1 and
  // cosine 0.5 give 18 along the ray.
  float along = Vector3::Dot(r.direction, fwd);
  // The ray starts on the near plane, while z counts from the camera itself.
  return r.GetPoint(along != 0 ? (screen.z - nearClipPlane) / along : 0);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  const Screen& s = engine().screen;
  float nx = s.width > 0 ? screen.x / static_cast<float>(s.width) * 2 - 1 : 0;
  float ny = s.height > 0 ? screen.y / static_cast<float>(s.height) * 2 - 1 : 0;
  float tanHalf = std::tan(verticalFieldOfView() * 0.5f * Mathf::kDeg2Rad);
  // With z = 1, scaling by nearClipPlane lands exactly on the near plane.
  Vector3 dirCam{nx * tanHalf * aspect(), ny * tanHalf, 1};
  Vector3 origin = transform().position() + transform().rotation() * (dirCam * nearClipPlane);
  return {origin, Vector3::Normalize(transform().rotation() * dirCam)};
}

}  // namespace tarmac
