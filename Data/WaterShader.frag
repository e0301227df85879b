// The water is drawn additively over the hills: what it adds is a faint sky
// tint that grows towards grazing angles and the sun's highlight from the
// material's specular colour, both fading out over the fog range.
#version 110

uniform sampler2D normalMap;

varying vec3 eyePosition;

void main()
{
    vec3 a = texture2D(normalMap, gl_TexCoord[0].st).xzy * 2.0 - 1.0;
    vec3 b = texture2D(normalMap, gl_TexCoord[1].st).xzy * 2.0 - 1.0;
    vec3 worldNormal = normalize(a + b);
    // The water lies in the plane whose normal the drawer gives; bend it by the ripples.
    vec3 n = normalize(gl_NormalMatrix * worldNormal);

    vec4 lightPosition = gl_LightSource[0].position;
    vec3 toLight = lightPosition.w == 0.0 ? lightPosition.xyz : lightPosition.xyz - eyePosition;
    vec3 l = normalize(toLight);
    vec3 v = normalize(-eyePosition);
    vec3 h = normalize(l + v);
    float facing = max(dot(n, v), 0.0);
    float fresnel = pow(1.0 - facing, 4.0);
    float highlight = pow(max(dot(n, h), 0.0), gl_FrontMaterial.shininess * 4.0);

    vec3 sky = vec3(0.18, 0.26, 0.38) * (0.35 + 0.65 * fresnel);
    vec3 sun = gl_FrontMaterial.specular.rgb * gl_LightSource[0].specular.rgb * highlight * 1.5;
    float fog = clamp((gl_Fog.end - gl_FogFragCoord) * gl_Fog.scale, 0.0, 1.0);
    gl_FragColor = vec4((sky + sun) * fog, 1.0);
}
