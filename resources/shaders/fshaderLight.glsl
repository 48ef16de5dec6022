#version 120
// Phong in eye space with a fixed light direction; the light's position and the viewer's
// position uniforms are accepted but not needed for that.
struct Material
{
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float shininess;
    float transparent;
};

struct Light
{
    vec3 position;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};

uniform Material material;
uniform Light light;
uniform vec3 viewPos;
varying vec3 v_eyePosition;
varying vec3 v_normal;

void main()
{
    vec3 n = normalize(v_normal);
    vec3 l = normalize(vec3(1.0, 1.0, 1.0));
    vec3 ambient = light.ambient * material.ambient;
    vec3 diffuse = light.diffuse * material.diffuse * max(dot(n, l), 0.0);
    vec3 v = normalize(-v_eyePosition);
    vec3 r = reflect(-l, n);
    vec3 specular = light.specular * material.specular * pow(max(dot(v, r), 0.0), material.shininess);
    gl_FragColor = vec4(ambient + diffuse + specular, material.transparent);
}
