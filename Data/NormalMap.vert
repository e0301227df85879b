// Detailed models: per-pixel lighting by the sun (GL light 0) with a normal
// map and a specular mask. Positions and normals go to the fragment stage in
// eye space; the tangent frame is found there from the texture coordinates.
#version 110

varying vec3 eyePosition;
varying vec3 eyeNormal;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    eyePosition = eye.xyz;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_FogFragCoord = length(eye.xyz);
    gl_Position = ftransform();
}
