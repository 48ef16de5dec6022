#version 120
// Two-sided Phong in eye space with a fixed light direction: the cut shows the inside faces in
// the back material. A mirrored model's triangles wind the other way, so the sides swap.
struct Material
{
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float shininess;
};

struct Light
{
    vec3 position;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};

uniform Material frontMaterial;
uniform Material backMaterial;
uniform Light light;
uniform vec3 viewPos;
uniform bool mirror;
varying vec3 v_eyePosition;
varying vec3 v_normal;

vec3 shade(Material material, vec3 n)
{
    vec3 l = normalize(vec3(1.0, 1.0, 1.0));
    vec3 ambient = light.ambient * material.ambient;
    vec3 diffuse = light.diffuse * max(dot(n, l), 0.0) * material.diffuse;
    vec3 v = normalize(-v_eyePosition);
    vec3 r = reflect(-l, n);
    vec3 specular = light.specular * pow(max(dot(v, r), 0.0), material.shininess) * material.specular;
    return ambient + diffuse + specular;
}

void main()
{
    vec3 n = normalize(v_normal);
    bool front = gl_FrontFacing;
    if (mirror)
        front = !front;
    // One shading call: a software renderer runs both arms of a per-fragment choice, so the
    // material is chosen first rather than the whole lighting done twice.
    Material material = frontMaterial;
    if (!front) {
        material = backMaterial;
        n = -n;
    }
    gl_FragColor = vec4(shade(material, n), 1.0);
}
