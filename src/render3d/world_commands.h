// The script commands of the 3D world and the angle and polar conversions. Each 3D command works on the world
// and light set of the current graphics window; angles are radians.
#pragma once

namespace vantora {

class Script;

// Conversions.
void CmdPolar(Script& script);    // "@angle,@radius = polar #x,#y"
void CmdPolar3D(Script& script);  // "@x_angle,@y_angle,@radius = polar #x,#y,#z"
void CmdAngle(Script& script);    // "@x,@y = angle #angle radius #r"
void CmdAngle3D(Script& script);  // "@x,@y,@z = angle #x_angle,#y_angle radius #r"

// The transform and the camera.
void CmdShift(Script& script);
void CmdRotate(Script& script);
void CmdPosition(Script& script);
void CmdDirection(Script& script);
void CmdGetPosition(Script& script);
void CmdGetDirection(Script& script);
void CmdSetCamera(Script& script);
void CmdCameraProjection(Script& script);
// Accepted and evaluated; changes nothing.
void CmdPixelCoordinate(Script& script);

// Light.
void CmdAmbientLight(Script& script);
void CmdNewLight(Script& script);
void CmdAtmosphere(Script& script);

// Polygons, materials and textures.
void CmdNewPolygon(Script& script);
void CmdNewMaterial(Script& script);
void CmdTexturePolygon(Script& script);
void CmdTexturePlanar(Script& script);
void CmdTextureCylinder(Script& script);
void CmdTextureSphere(Script& script);
// Accepted and evaluated; changes nothing.
void CmdLoadMesh(Script& script);
void CmdPositionMesh(Script& script);

// Rendering.
void CmdRenderWindow(Script& script);
void CmdRenderBackground(Script& script);
void CmdRender(Script& script);

// Splines.
void CmdNewSpline(Script& script);        // "@spline_handle = new spline #x,#y; #x,#y <;#x,#y>"
void CmdNewSplineArrays(Script& script);  // "@spline_handle = new spline !x_array, !y_array size #points"

}  // namespace vantora
