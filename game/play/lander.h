// The lander, its flight and the camera.
#pragma once

struct Lander {
    float shipX = 0, shipY = 0;      // centre on screen
    float scrollX = 0, scrollY = 0;  // world-to-screen offsets (0 or negative)
    float velX = 0, velY = 0;
    float fuel = 0;
    float fuelRate = 0;
    float thrustX = 0.02f, thrustY = -0.02f;  // applied on the next thrusting frame
    int thrustTick = 0;                       // flame animation counter
};
extern Lander lander;

struct ParticleAnchor;
// The lander as the exhaust particles see it.
ParticleAnchor particleAnchor(const Lander& l);

// The lander angle lives in the `lander` image's angle field. setLanderAngle
// writes only that field; updateFlight copies it to the three flame images
// once per flight step, so the flame images follow one step behind.
int landerAngle();
void setLanderAngle(int degrees);

void resetPlayer(int difficulty);
void updateFlight();
void readFlightControls();
