// The water is drawn additively over the hills in its valleys, so all it can
// do is add light: the colour of the water body, deeper towards the middle of
// a lake; the sky mirrored in the ripples, strongest at grazing angles; the
// sun's glitter; and a band of foam along the shore. All fade out over the fog
// range.
//
// The texture: red and green hold the ripples' slope (a tangent-space normal
// without its z); blue holds the water's depth over one tile of hills, which
// the first texture coordinates cover in 50 repeats.
#version 110

uniform sampler2D normalMap;

varying vec3 eyePosition;

// A ripple normal with y up, from the slope at st.
vec3 ripple(vec2 st)
{
    vec2 slope = texture2D(normalMap, st).rg * 2.0 - 1.0;
    return vec3(slope.x, sqrt(max(1.0 - dot(slope, slope), 0.0)), slope.y);
}

void main()
{
    vec2 base = gl_TexCoord[0].st;
    // The second coordinates slide with time: two layers moving apart make
    // the ripples move, at sizes that do not repeat into a visible grid.
    vec2 slide = gl_TexCoord[1].st - base;
    vec3 swell = ripple(base * 0.23 + slide * 0.35);
    vec3 chop = ripple(base * 0.61 - slide * 0.8 + vec2(0.37, 0.71));
    vec3 worldNormal = normalize(swell + chop + vec3(0.0, 1.2, 0.0));
    float depth = texture2D(normalMap, base * 0.02 + 0.5).b;

    vec3 n = normalize(gl_NormalMatrix * worldNormal);
    vec3 up = normalize(gl_NormalMatrix * vec3(0.0, 1.0, 0.0));
    vec3 v = normalize(-eyePosition);
    float facing = max(dot(n, v), 0.0);
    float fresnel = 0.15 + 0.85 * pow(1.0 - facing, 3.0);

    // The sky as the backdrop paints it: pale at the horizon, blue above.
    vec3 mirrored = reflect(-v, n);
    float elevation = clamp(dot(mirrored, up), 0.0, 1.0);
    vec3 sky = mix(vec3(0.62, 0.70, 0.84), vec3(0.16, 0.32, 0.66), sqrt(elevation));

    vec4 lightPosition = gl_LightSource[0].position;
    vec3 toLight = lightPosition.w == 0.0 ? lightPosition.xyz : lightPosition.xyz - eyePosition;
    vec3 h = normalize(normalize(toLight) + v);
    float glitter = pow(max(dot(n, h), 0.0), gl_FrontMaterial.shininess * 12.0);
    vec3 sun = gl_FrontMaterial.specular.rgb * gl_LightSource[0].specular.rgb * glitter * 2.5;

    vec3 body = mix(vec3(0.04, 0.15, 0.16), vec3(0.04, 0.12, 0.32), smoothstep(0.05, 0.5, depth));
    // Foam where the water is shallowest, broken up by the ripples.
    float shore = 1.0 - smoothstep(0.0, 0.045, depth);
    float foam = shore * clamp(0.5 + 2.5 * (chop.x - swell.z), 0.0, 1.0);

    vec3 colour = body + sky * fresnel * 0.7 + sun + vec3(0.5, 0.54, 0.56) * foam;
    float fog = clamp((gl_Fog.end - gl_FogFragCoord) * gl_Fog.scale, 0.0, 1.0);
    gl_FragColor = vec4(colour * fog, 1.0);
}
