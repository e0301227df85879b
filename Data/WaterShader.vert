// The water surface: two layers of the same normal map, the second sliding
// (its coordinates are moved by the backdrop), make the moving ripples.
#version 110

varying vec3 eyePosition;

void main()
{
    vec4 eye = gl_ModelViewMatrix * gl_Vertex;
    eyePosition = eye.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_MultiTexCoord1;
    gl_FogFragCoord = length(eye.xyz);
    gl_ClipVertex = eye;  // the far clip, in eye space
    gl_Position = ftransform();
}
