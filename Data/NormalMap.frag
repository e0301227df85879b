// Colour map on unit 0, tangent-space normal map on unit 1, specular mask on
// unit 2 (its red channel). Lit like the fixed pipeline lights the models:
// material and light 0 products, the scene colour (emission, so hit flashes
// still glow) and linear fog. The drawers leave fog on or off; the ships sit
// nearer than any fog start, so applying it always changes nothing for them.
#version 110

uniform sampler2D colorMap;
uniform sampler2D normalMap;
uniform sampler2D specMap;

varying vec3 eyePosition;
varying vec3 eyeNormal;

vec3 mappedNormal(vec3 n, vec2 uv)
{
    vec3 dp1 = dFdx(eyePosition);
    vec3 dp2 = dFdy(eyePosition);
    vec2 duv1 = dFdx(uv);
    vec2 duv2 = dFdy(uv);
    vec3 dp2perp = cross(dp2, n);
    vec3 dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float size = max(dot(t, t), dot(b, b));
    if (size < 1e-12)
        return n;  // no usable texture gradient: keep the surface normal
    float scale = inversesqrt(size);
    vec3 tangentNormal = texture2D(normalMap, uv).xyz * 2.0 - 1.0;
    return normalize(mat3(t * scale, b * scale, n) * tangentNormal);
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec3 n = normalize(eyeNormal);
    if (!gl_FrontFacing)
        n = -n;
    n = mappedNormal(n, uv);

    vec4 lightPosition = gl_LightSource[0].position;
    vec3 toLight = lightPosition.w == 0.0 ? lightPosition.xyz : lightPosition.xyz - eyePosition;
    vec3 l = normalize(toLight);
    vec3 v = normalize(-eyePosition);
    vec3 h = normalize(l + v);
    float diffuse = max(dot(n, l), 0.0);
    float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), gl_FrontMaterial.shininess) : 0.0;

    vec4 texel = texture2D(colorMap, uv);
    vec4 lit = gl_FrontLightModelProduct.sceneColor + gl_FrontLightProduct[0].ambient
             + gl_FrontLightProduct[0].diffuse * diffuse;
    vec3 shine = gl_FrontLightProduct[0].specular.rgb * specular * texture2D(specMap, uv).r;
    vec4 color = vec4(clamp(lit.rgb, 0.0, 1.0) * texel.rgb + shine, gl_FrontMaterial.diffuse.a * texel.a);

    float fog = clamp((gl_Fog.end - gl_FogFragCoord) * gl_Fog.scale, 0.0, 1.0);
    gl_FragColor = vec4(mix(gl_Fog.color.rgb, color.rgb, fog), color.a);
}
