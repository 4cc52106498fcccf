"""The looks of the race levels: for each theme its ground, road surface and kerbs, sky, sun,
fog, the scenery beside the road and whether lamps light it. The textures and meshes named
here are written by tools/assets/make_textures.py and make_meshes.py."""

THEMES = {
    "meadow": dict(
        ground="grass.png", road="asphalt.png", kerb="kerb.png", sky="sky.png", atlas="scenery.png",
        hill_colour=(0.9, 0.95, 0.9, 1), water_colour=(0.85, 0.95, 1, 1),
        sun_colour=(1, 0.97, 0.9, 1), sun_intensity=1.05, sun_pitch=48, ambient_scale=1.0,
        fog_colour=(0.75, 0.84, 0.93, 1), fog_start=120, fog_end=1100, background=(0.72, 0.82, 0.92, 1),
        # kind: (mesh, radius, scale range, weight)
        scenery=[("tree_broadleaf", 2.2, (0.8, 1.3), 5), ("tree_pine", 1.8, (0.8, 1.2), 1), ("rock", 1.2, (0.6, 1.6), 2)],
        density=9.0, lamps=False),
    "autumn": dict(
        ground="grass_autumn.png", road="asphalt_autumn.png", kerb="kerb.png", sky="sky_autumn.png",
        atlas="scenery_autumn.png",
        hill_colour=(0.95, 0.85, 0.7, 1), water_colour=(0.75, 0.85, 0.85, 1),
        sun_colour=(1, 0.86, 0.66, 1), sun_intensity=1.0, sun_pitch=32, ambient_scale=1.0,
        fog_colour=(0.86, 0.76, 0.62, 1), fog_start=80, fog_end=800, background=(0.86, 0.76, 0.62, 1),
        scenery=[("tree_broadleaf", 2.2, (0.9, 1.5), 7), ("tree_pine", 1.8, (0.9, 1.4), 2), ("rock", 1.2, (0.6, 1.4), 1)],
        density=5.5, lamps=False),
    "desert": dict(
        ground="sand.png", road="asphalt_desert.png", kerb="kerb_desert.png", sky="sky_desert.png",
        atlas="scenery_desert.png",
        hill_colour=(0.95, 0.72, 0.55, 1), water_colour=(0.6, 0.9, 0.9, 1),
        sun_colour=(1, 0.95, 0.82, 1), sun_intensity=1.15, sun_pitch=62, ambient_scale=1.05,
        fog_colour=(0.93, 0.84, 0.7, 1), fog_start=200, fog_end=1500, background=(0.93, 0.84, 0.7, 1),
        scenery=[("cactus", 1.3, (0.8, 1.4), 5), ("rock_spire", 2.4, (0.8, 2.2), 3), ("rock", 1.2, (1.0, 3.0), 3)],
        density=10.0, lamps=False),
    "snow": dict(
        ground="snow.png", road="asphalt_snow.png", kerb="kerb_snow.png", sky="sky_snow.png",
        atlas="scenery_snow.png",
        hill_colour=(0.95, 0.97, 1, 1), water_colour=(0.7, 0.82, 0.92, 1),
        sun_colour=(0.9, 0.94, 1, 1), sun_intensity=0.75, sun_pitch=30, ambient_scale=1.4,
        fog_colour=(0.84, 0.87, 0.92, 1), fog_start=40, fog_end=520, background=(0.84, 0.87, 0.92, 1),
        scenery=[("tree_pine", 1.8, (0.9, 1.6), 8), ("rock", 1.2, (0.7, 1.8), 1)],
        density=6.0, lamps=False),
    "dusk": dict(
        ground="grass_dusk.png", road="asphalt_dusk.png", kerb="kerb.png", sky="sky_dusk.png",
        atlas="scenery_dusk.png",
        hill_colour=(0.7, 0.72, 0.85, 1), water_colour=(0.6, 0.62, 0.85, 1),
        sun_colour=(1, 0.55, 0.35, 1), sun_intensity=0.45, sun_pitch=8, ambient_scale=0.45,
        fog_colour=(0.2, 0.16, 0.3, 1), fog_start=60, fog_end=700, background=(0.2, 0.16, 0.3, 1),
        scenery=[("tree_broadleaf", 2.2, (0.8, 1.3), 3), ("tree_pine", 1.8, (0.8, 1.2), 2), ("building", 4.0, (0.9, 1.2), 2)],
        density=10.0, lamps=True),
}

# Street lamps (where a theme has them): one every LAMP_SPACING along the road, on alternate sides.
LAMP_SPACING = 36.0
LAMP_COLOUR = (1.0, 0.82, 0.55, 1)
