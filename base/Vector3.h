// The working vector of the face normal, and its four operations. They are
// inline so that the geometry writer keeps the vectors in registers.
#pragma once

#include <cmath>

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// out = a - b, each difference rounded to float.
inline void SubtractVectors(const Vector3& a, const Vector3& b, Vector3& out) {
    out.x = a.x - b.x;
    out.y = a.y - b.y;
    out.z = a.z - b.z;
}

// out = a x b; each component formed in double precision, rounded once.
inline void CrossProduct(const Vector3& a, const Vector3& b, Vector3& out) {
    const double x = static_cast<double>(a.y) * b.z - static_cast<double>(a.z) * b.y;
    const double y = static_cast<double>(a.z) * b.x - static_cast<double>(a.x) * b.z;
    const double z = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
    out.z = static_cast<float>(z);
}

// The length, formed in double precision and rounded to float.
inline float VectorLength(const Vector3& v) {
    const double sum = static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y + static_cast<double>(v.z) * v.z;
    return static_cast<float>(std::sqrt(sum));
}

// Divides each component by the length; no test for a zero length.
inline void NormalizeVector(Vector3& v) {
    const float length = VectorLength(v);
    v.x /= length;
    v.y /= length;
    v.z /= length;
}
