// The working vector of the face normal, and its four operations.
#pragma once

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// out = a - b, each difference rounded to float.
void SubtractVectors(const Vector3& a, const Vector3& b, Vector3& out);
// out = a x b; each component formed in double precision, rounded once.
void CrossProduct(const Vector3& a, const Vector3& b, Vector3& out);
// The length, formed in double precision and rounded to float.
float VectorLength(const Vector3& v);
// Divides each component by the length; no test for a zero length.
void NormalizeVector(Vector3& v);
