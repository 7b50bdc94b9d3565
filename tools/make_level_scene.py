#!/usr/bin/env python3
"""Writes the level scene (scenes/Gameplay.json) and the templates it copies.

The 21 levels share one scene: each level index has a spawn point and a
content object under /Levels that GameManager switches on. The content is
made here from a few rules so that every level can be played and won:

- at least the level's kill target plus 3 people (tag "Human1") walk their
  own looping waypoint routes around the spawn point;
- animals, props, trees and traffic cars on road loops, more of them as the
  level index grows;
- beach and harbour levels add water with an "UnderWaterSurface" strip,
  boats on water loops and swimmers.

Every visible object carries a "look": a primitive shape, its size and a
colour (a few parts for creatures and cars), for the windowed client.

The kill target of each level comes from the table in
src/level/LevelRules.h, which GameManager plays by.

Run it from anywhere: python3 tools/make_level_scene.py [--out DIR]
It writes into scenes/ (or DIR/Gameplay.json and DIR/templates/). The
output is deterministic; a test in tests/level regenerates it into a
temporary folder and fails when the committed files differ.
"""
import argparse
import json
import math
import os
import random
import struct
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from level_rules import read_level_rules  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "scenes")

LEVELS = 21
KILL_TARGET = [row["killTarget"] for row in read_level_rules()]
assert len(KILL_TARGET) == LEVELS, "src/level/LevelRules.h holds one row per level"
# town, beach or harbour, varied across the levels
SETTINGS = ["town", "town", "beach", "town", "harbour", "town", "beach",
            "harbour", "town", "beach", "town", "harbour", "beach", "town",
            "harbour", "beach", "town", "harbour", "beach", "town", "harbour"]

COLORS = {
    "ground_town": [0.45, 0.45, 0.42], "ground_beach": [0.93, 0.85, 0.6],
    "ground_harbour": [0.5, 0.5, 0.55], "water": [0.1, 0.45, 0.7], "harbour_water": [0.08, 0.28, 0.4],
    "road": [0.2, 0.2, 0.22], "dino": [0.27, 0.56, 0.2], "dino_belly": [0.78, 0.74, 0.5], "skin": [0.9, 0.75, 0.6],
    "tree": [0.15, 0.5, 0.15], "trunk": [0.45, 0.3, 0.15], "prop": [0.6, 0.4, 0.2],
    "boat": [0.95, 0.95, 0.95], "animal": [0.6, 0.45, 0.3],
}


def look(shape, size, color, offset=(0, 0, 0)):
    return {"shape": shape, "size": list(size), "color": list(color), "offset": list(offset)}


def turned(shape, size, color, offset, rotation, material=None):
    part = look(shape, size, color, offset)
    part["rotation"] = list(rotation)
    if material:
        part["material"] = material
    return part


def glowing(shape, size, color, offset, material="glow"):
    part = look(shape, size, color, offset)
    part["material"] = material
    return part


def rig(kind, color, color2=None, material=None, offset=(0, 0, 0)):
    """An articulated body or an effect the client poses every frame (see Rigs.h)."""
    part = {"shape": "rig", "kind": kind, "color": list(color)}
    if color2 is not None:
        part["color2"] = list(color2)
    if material:
        part["material"] = material
    if any(offset):
        part["offset"] = list(offset)
    return part


def model(kind, size, color=None, color2=None, blast=False, offset=None):
    """A vehicle or a prop the client builds from its kind, size and colours
    (see Places.h and Props.h); it stands on its origin, or on OFFSET."""
    part = {"shape": "model", "kind": kind, "size": list(size)}
    if offset is not None:
        part["offset"] = list(offset)
    if color is not None:
        part["color"] = list(color)
    if color2 is not None:
        part["color2"] = list(color2)
    if blast:
        part["seed"] = 1
    return part










def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, components=None, children=None, **kw):
    o = {"name": name}
    o.update(kw)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def button(name, method, arg=None, active=True):
    binding = {"target": "/GameManager", "class": "GameManager", "method": method}
    if arg is not None:
        binding["arg"] = arg
    return obj(name, [{"class": "Button", "onClick": [binding]}], active=active)


def panel_button(name):
    return button(name, "gameplayBtnClick", name)


# ---------------------------------------------------------------- templates





def bone(name, pos, size):
    return obj(name, [
        {"class": "Rigidbody", "mass": 1.0, "isKinematic": True},
        {"class": "BoxCollider", "size": list(size), "enabled": False},
    ], position=list(pos), look=[dict(look("box", size, COLORS["skin"] if name == "Head" else LIMP_CLOTHES.get(name, [0.3, 0.35, 0.6])), limp=True)])


# The colours of a body gone limp: its bones draw it once they fall.
LIMP_CLOTHES = {"Spine": [0.85, 0.3, 0.2], "LeftArm": [0.85, 0.3, 0.2], "RightArm": [0.85, 0.3, 0.2],
                "Hips": [0.2, 0.25, 0.45], "LeftLeg": [0.2, 0.25, 0.45], "RightLeg": [0.2, 0.25, 0.45]}


def person_template():
    bones = obj("Hips", [
        {"class": "Rigidbody", "mass": 3.0, "isKinematic": True},
        {"class": "BoxCollider", "size": [0.35, 0.3, 0.25], "enabled": False},
    ], position=[0, 1.0, 0], look=[dict(look("box", [0.35, 0.3, 0.25], LIMP_CLOTHES["Hips"]), limp=True)], children=[
        bone("Spine", [0, 0.35, 0], [0.4, 0.45, 0.25]),
        bone("Head", [0, 0.8, 0], [0.25, 0.25, 0.25]),
        bone("LeftArm", [-0.3, 0.4, 0], [0.12, 0.5, 0.12]),
        bone("RightArm", [0.3, 0.4, 0], [0.12, 0.5, 0.12]),
        bone("LeftLeg", [-0.12, -0.5, 0], [0.15, 0.7, 0.15]),
        bone("RightLeg", [0.12, -0.5, 0], [0.15, 0.7, 0.15]),
    ])
    return obj("Person", [
        {"class": "Rigidbody", "mass": 70.0, "isKinematic": True, "useGravity": False},
        {"class": "CapsuleCollider", "radius": 0.35, "height": 1.8, "direction": 1, "center": [0, 0.9, 0]},
        {"class": "Animator",
         "parameters": ["isrun", "inpain"],
         "states": ["walk", "run", "pain"],
         "transitions": ["walk -> run when isrun", "run -> walk when !isrun", "* -> pain when inpain"]},
        {"class": "AudioSource"},
        {"class": "MoveAiPointsScript", "ScreamVoice": "Scream"},
        {"class": "ActiveRagdoll", "enabled": False, "playerRoot": "Bones", "DeathSound": "DeathSound"},
    ], tag="Human1", children=[
        obj("Bones", children=[bones]),
        obj("DeathSound", [{"class": "AudioSource", "playOnAwake": True, "clip": "DeathCry"}], active=False),
    ], look=[rig("person", [0.2, 0.3, 0.8])])


def animal_template():
    return obj("Animal", [
        {"class": "Rigidbody", "mass": 20.0, "isKinematic": True, "useGravity": False},
        {"class": "BoxCollider", "size": [0.5, 0.6, 1.0], "center": [0, 0.3, 0]},
        {"class": "Animator", "parameters": ["isrun", "inpain"], "states": ["walk", "run"],
         "transitions": ["walk -> run when isrun", "run -> walk when !isrun"]},
        {"class": "AudioSource"},
        {"class": "MoveAiPointsScript", "ScreamVoice": "Bark"},
    ], tag="Animal", look=[rig("animal", COLORS["animal"])])


def car_template():
    return obj("TrafficCar", [
        {"class": "Rigidbody", "mass": 1200.0, "isKinematic": True, "useGravity": False},
        {"class": "BoxCollider", "size": [2.0, 1.5, 4.2], "center": [0, 0.75, 0]},
        {"class": "CarAiScript"},
    ], tag="TrafficCar", look=[model("car", [2.0, 1.4, 4.2], [0.8, 0.1, 0.1], [0.8, 0.1, 0.1])])


def boat_template():
    return obj("Boat", [
        {"class": "Rigidbody", "mass": 800.0, "isKinematic": True, "useGravity": False},
        {"class": "BoxCollider", "size": [2.5, 1.2, 6.0], "center": [0, 0.4, 0]},
        {"class": "AudioSource"},
        {"class": "BoatAiScript", "ScreamVoice": "Scream"},
    ], tag="Boat", look=[model("boat", [2.5, 1.2, 6.0], COLORS["boat"], [0.1, 0.3, 0.6])])


def swimmer_template():
    return obj("Swimmer", [
        {"class": "Rigidbody", "mass": 70.0, "isKinematic": True, "useGravity": False},
        {"class": "CapsuleCollider", "radius": 0.35, "height": 1.6, "direction": 2, "center": [0, 0.2, 0]},
        {"class": "Animator", "parameters": ["isrun", "inpain"], "states": ["swim", "fast"],
         "transitions": ["swim -> fast when isrun", "fast -> swim when !isrun"]},
        {"class": "AudioSource"},
        {"class": "SwimingManScript", "ScreamVoice": "Scream"},
    ], tag="SwimingMan", look=[rig("swimmer", COLORS["skin"])])


def blasted_car_template():
    return obj("BlastedCar", [
        {"class": "Rigidbody", "mass": 1200.0},
        {"class": "BoxCollider", "size": [2.0, 1.0, 4.2], "center": [0, 0.5, 0]},
        {"class": "ExploreBody", "radius": 12, "power": 30, "upforce": 3},
        {"class": "AudioSource", "playOnAwake": True, "clip": "Explosion"},
    ], tag="Untagged", look=[model("wreck", [2.0, 1.0, 4.2], blast=True)])


def fire_template():
    return obj("DinoFire", [{"class": "AudioSource", "playOnAwake": True, "clip": "Roar"}],
               look=[rig("fire", [0.95, 0.3, 0.05], material="effect")])


# ---------------------------------------------------------------- level content

def waypoint(name, pos, next_path):
    return obj(name, [
        {"class": "SphereCollider", "radius": 1.0, "isTrigger": True},
        {"class": "NextAiPointAssign", "nextPoint": next_path},
    ], tag="AiPoint", position=r3(pos))


def loop_route(base, name, centre, half_x, half_z, y=0.0):
    """Four waypoints on a rectangle, each naming the next; returns (object, paths, corners)."""
    corners = [(centre[0] - half_x, y, centre[2] - half_z), (centre[0] + half_x, y, centre[2] - half_z),
               (centre[0] + half_x, y, centre[2] + half_z), (centre[0] - half_x, y, centre[2] + half_z)]
    route_path = f"{base}/{name}"
    paths = [f"{route_path}/P{i}" for i in range(4)]
    points = [waypoint(f"P{i}", corners[i], paths[(i + 1) % 4]) for i in range(4)]
    return obj(name, children=points), paths, corners


# ---------------------------------------------------------------- the harbour's solids
#
# The harbour's container yards, warehouses and gantry cranes are drawn by
# the windowed client from the level's place (src/client/Places.cpp, which
# keeps the yards' generator apart from the rest of the harbour for this).
# These are their solids, laid out by the same rules and the same generator,
# so that a creature stops at a stack instead of walking through it. Only
# what stands within reach of the ground's collider (120 m out) gets one.
# tests/client/LooksTest.cpp checks them against the drawn parts.

REACH = 120.0
CONTAINER_PAINTS = 7  # the palette the client picks each stack's paint from
CONTAINER = (2.8, 2.6, 6.4)  # one container's width, height (a tier) and length
YARDS = [(63.0, 83.0, -36.0, 36.0), (100.0, 132.0, -80.0, 80.0),
         (-24.0, -6.0, 100.0, 150.0), (-24.0, -6.0, -150.0, -100.0)]
YARD_STEP = (3.4, 7.2)
WAREHOUSE = (34.0, 9.0, 16.0)  # the lowest a warehouse is drawn
CRANE_LEG = (0.9, 28.0, 0.9)
SHORE = -40.0


def f32(x):
    """X rounded to a 32-bit float, as the client computes."""
    return struct.unpack("f", struct.pack("f", x))[0]


class PlaceRng:
    """The client's place generator (Rng in src/client/Places.cpp)."""

    def __init__(self, state):
        self.s = state & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.s >> 8) / 16777216.0

    def pick(self, n):
        return min(int(f32(self.next() * n)), n - 1)

    def chance(self, p):
        return self.next() < f32(p)


def container_stacks(seed):
    """The stacks the client draws for a harbour of SEED: (yard, x, z, tiers)."""
    state = (int(f32(abs(seed) * 7919.0)) + 12345) & 0xFFFFFFFF
    yard_rng = PlaceRng(state ^ 0x9E3779B9)
    stacks = []
    for k, (x0, x1, z0, z1) in enumerate(YARDS):
        x = f32(x0)
        while x < x1:
            z = f32(z0)
            while z < z1:
                if not yard_rng.chance(0.2):
                    tiers = 1 + yard_rng.pick(4)
                    yard_rng.pick(CONTAINER_PAINTS)
                    stacks.append((k, x, z, tiers))
                z = f32(z + f32(YARD_STEP[1]))
            x = f32(x + f32(YARD_STEP[0]))
    return stacks


def harbour_solids(index):
    """One static box per run of stacks along a yard's column (the gaps
    between stacks are too narrow to pass), as high as the run's lowest
    stack; one per warehouse; one per leg of the cranes within reach."""
    solids = []
    columns = {}
    for k, x, z, tiers in container_stacks(index):
        columns.setdefault((k, x), []).append((z, tiers))
    for (k, x), column in sorted(columns.items()):
        runs = [[column[0]]]
        for z, tiers in column[1:]:
            if abs(z - runs[-1][-1][0] - YARD_STEP[1]) < 0.01:
                runs[-1].append((z, tiers))
            else:
                runs.append([(z, tiers)])
        for run in runs:
            z_first, z_last = run[0][0], run[-1][0]
            if x - CONTAINER[0] / 2 > REACH or min(abs(z_first), abs(z_last)) - CONTAINER[2] / 2 > REACH:
                continue
            height = CONTAINER[1] * min(t for _, t in run)
            size = [CONTAINER[0], height, z_last - z_first + CONTAINER[2]]
            solids.append(obj(f"Stacks{len(solids)}", [
                {"class": "BoxCollider", "size": r3(size), "center": r3((0, height / 2, 0))}],
                static=True, position=r3((x, 0, (z_first + z_last) / 2))))
    for i in range(8):
        z = 104.0 if i < 4 else -104.0
        x = 10.0 + 40.0 * (i % 4)
        solids.append(obj(f"Warehouse{i}", [
            {"class": "BoxCollider", "size": list(WAREHOUSE), "center": [0, WAREHOUSE[1] / 2, 0]}],
            static=True, position=[x, 0, z]))
    legs = 0
    for cz in (112.0, 142.0, 172.0, -112.0, -142.0, -172.0):
        for dx in (-4.0, 4.0):
            for dz in (-5.0, 5.0):
                if abs(cz + dz) - CRANE_LEG[2] / 2 > REACH:
                    continue
                solids.append(obj(f"CraneLeg{legs}", [
                    {"class": "BoxCollider", "size": list(CRANE_LEG), "center": [0, CRANE_LEG[1] / 2, 0]}],
                    static=True, position=[SHORE + 6.0 + dx, 0, cz + dz]))
                legs += 1
    return solids


# ---------------------------------------------------------------- the buildings' solids
#
# The town and the beach draw rows of buildings outside the outer road
# (blocks in src/client/Places.cpp), laid out by a generator of their own,
# the lots. These are the solids of those within the ground's reach (the
# first row), from the same lots, so a creature stops at a wall instead of
# walking through it. tests/client/LooksTest.cpp checks them against the
# drawn buildings.

BLOCK_ROWS = [(97.0, 122.0, 5.0, 12.0), (134.0, 164.0, 8.0, 18.0), (178.0, 214.0, 12.0, 34.0)]
BLOCKS_LAND_FROM_X = {"town": -1e9, "beach": SHORE + 20.0}
BLOCKS_TALL = {"town": 1.0, "beach": 1.2}


class LotRng(PlaceRng):
    def range(self, a, b):
        return f32(f32(a) + f32(f32(f32(b) - f32(a)) * self.next()))


def buildings(seed, setting):
    """The buildings the client draws for a place of SEED: (x, z, size x, size z, height), world-aligned."""
    state = (int(f32(abs(seed) * 7919.0)) + 12345) & 0xFFFFFFFF
    lots = LotRng(state ^ 0x85EBCA6B)
    land_from_x = f32(BLOCKS_LAND_FROM_X[setting])
    tall = f32(BLOCKS_TALL[setting])
    out_list = []
    for side in range(4):  # 0: north (+z), 1: east (+x), 2: south, 3: west
        for row_from, row_to, hmin, hmax in BLOCK_ROWS:
            along = f32(-row_from + 2.0)
            while along < f32(row_from - 2.0):
                width = lots.range(10.0, 22.0)
                gap = lots.range(1.5, 4.5)
                mid = f32(along + f32(width / 2))
                along = f32(along + f32(width + gap))
                if abs(mid) < f32(9.0 + f32(width / 2)):
                    continue  # the avenue
                depth = min(lots.range(10.0, 20.0), f32(row_to - row_from))
                out = f32(row_from + f32(depth / 2))
                x, z = [(mid, out), (out, mid), (mid, -out), (-out, mid)][side]
                if f32(x - max(width, depth) / 2) < land_from_x:
                    continue
                floors = math.floor(f32(f32(lots.range(hmin, hmax) * tall) / f32(3.2)) + 0.5)
                height = f32(f32(max(floors, 2.0) * f32(3.2)) + f32(0.6))
                size_x, size_z = (width, depth) if side % 2 == 0 else (depth, width)
                out_list.append((x, z, size_x, size_z, height))
    return out_list


def building_solids(index, setting):
    """One static box per building within the ground's reach."""
    solids = []
    for x, z, size_x, size_z, height in buildings(index, setting):
        if abs(x) - size_x / 2 > REACH or abs(z) - size_z / 2 > REACH:
            continue
        solids.append(obj(f"Building{len(solids)}", [
            {"class": "BoxCollider", "size": r3((size_x, height, size_z)), "center": r3((0, height / 2, 0))}],
            static=True, position=r3((x, 0, z))))
    return solids


def level_content(index, rng):
    setting = SETTINGS[index]
    base = f"/Levels/Level{index}"
    children = []
    groups = {k: [] for k in ["Routes", "People", "Animals", "Props", "Trees", "Cars", "Water", "Solids"]}

    # The first waypoint of a water level is the swimmers' shared start.
    if setting != "town":
        wx = -70.0
        water_route, wpaths, wcorners = loop_route(base + "/Routes", "SwimRoute", (wx, 0.0, 0.0), 12, 25)
        groups["Routes"].append(water_route)
        boat_route, bpaths, bcorners = loop_route(base + "/Routes", "BoatRoute", (wx - 10, 0.0, 0.0), 8, 40)
        groups["Routes"].append(boat_route)
        groups["Water"].append(obj("Sea", [{"class": "BoxCollider", "size": [60, 0.2, 120], "isTrigger": True}],
                                   position=[wx, -0.3, 0], look=[look("box", [60, 0.2, 120], COLORS["water"])]))
        # The surf along the shore.
        groups["Water"].append(obj("Shoreline", [{"class": "BoxCollider", "size": [4, 0.1, 120]}],
                                   tag="UnderWaterSurface", position=[wx + 32, -0.04, 0],
                                   look=[look("plane", [2.5, 0, 1100], [0.92, 0.96, 1.0], [-2.6, 0.07, 0])]))
        boats = 1 + index // 6
        for b in range(boats):
            k = b % 4
            groups["Water"].append({"template": "Boat", "name": f"Boat{b}", "position": r3(bcorners[k]),
                                    "set": {"BoatAiScript": {"target": bpaths[(k + 1) % 4]}}})
        for s in range(2 + index // 7):
            k = s % 4
            groups["Water"].append({"template": "Swimmer", "name": f"Swimmer{s}",
                                    "position": r3((wcorners[k][0] + rng.uniform(-3, 3), 0.0, wcorners[k][2])),
                                    "set": {"SwimingManScript": {"target": wpaths[(k + 1) % 4]}}})

    # People: one small loop each, around the spawn point, nearest first.
    people = KILL_TARGET[index] + 3 + index // 4
    for p in range(people):
        ring = 12 + 6 * (p // 6)
        angle = (p % 6) / 6.0 * 2 * math.pi + (p // 6) * 0.5 + rng.uniform(-0.2, 0.2)
        cx, cz = ring * math.sin(angle), ring * math.cos(angle)
        route, paths, corners = loop_route(base + "/Routes", f"Walk{p}", (cx, 0.0, cz), 3.0, 3.0)
        groups["Routes"].append(route)
        start = p % 4
        groups["People"].append({"template": "Person", "name": f"Person{p}", "position": r3(corners[start]),
                                 "set": {"MoveAiPointsScript": {"target": paths[(start + 1) % 4]}}})

    for a in range(2 + index // 5):
        angle = rng.uniform(0, 2 * math.pi)
        cx, cz = 45 * math.sin(angle), 45 * math.cos(angle)
        route, paths, corners = loop_route(base + "/Routes", f"Stroll{a}", (cx, 0.0, cz), 4.0, 4.0)
        groups["Routes"].append(route)
        groups["Animals"].append({"template": "Animal", "name": f"Animal{a}", "position": r3(corners[0]),
                                  "set": {"MoveAiPointsScript": {"target": paths[1]}}})

    # Traffic on a road loop round the play area; more cars on later levels.
    road, rpaths, rcorners = loop_route(base + "/Routes", "Road", (0.0, 0.0, 0.0), 90, 90)
    groups["Routes"].append(road)
    cars = 2 + index // 3
    for c in range(cars):
        k = c % 4
        t = (c // 4) * 0.35
        a, b = rcorners[k], rcorners[(k + 1) % 4]
        pos = (a[0] + (b[0] - a[0]) * t, 0.0, a[2] + (b[2] - a[2]) * t)
        groups["Cars"].append({"template": "TrafficCar", "name": f"Car{c}", "position": r3(pos),
                               "set": {"CarAiScript": {"target": rpaths[(k + 1) % 4]}}})

    for i in range(2 + index // 4):
        angle = 2 * math.pi * (i + 0.5) / (2 + index // 4)
        groups["Props"].append(obj(f"Crate{i}", [{"class": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]}],
                                   tag="Prop", static=True,
                                   position=r3((8 * math.sin(angle), 0, 8 * math.cos(angle))),
                                   look=[model("crate", [1, 1, 1], COLORS["prop"])]))
    for i in range(2 + index // 4):
        angle = 2 * math.pi * i / (2 + index // 4) + 0.3
        groups["Trees"].append(obj(f"Tree{i}", [
            {"class": "CapsuleCollider", "radius": 0.4, "height": 4, "direction": 1, "center": [0, 2, 0]}],
            tag="Tree", static=True, position=r3((30 * math.sin(angle), 0, 30 * math.cos(angle))),
            children=[obj("Leaves", active=False, look=[look("sphere", [2, 2, 2], COLORS["tree"], [0, 0, 0])],
                          position=[0, 3, 0])],
            look=[look("cylinder", [0.6, 4, 0.6], COLORS["trunk"], [0, 2, 0]),
                  look("sphere", [3, 3, 3], COLORS["tree"], [0, 4.5, 0])]))

    groups["Solids"] = harbour_solids(index) if setting == "harbour" else building_solids(index, setting)
    creature_groups = creature_content(index, base, groups)
    for key in ["Routes", "Water", "People", "Animals", "Props", "Trees", "Cars", "Solids"]:
        if groups[key]:
            children.append(obj(key, children=groups[key]))
    children.extend(creature_groups)
    ground_color = COLORS["ground_" + setting]
    # The ground's look is the whole place: streets, buildings, the water front (see Places.h).
    del ground_color
    children.insert(0, obj("Ground", [{"class": "BoxCollider", "size": [240, 1, 240], "center": [0, -0.5, 0]}],
                           static=True, look=[{"shape": "place", "kind": setting, "seed": index}]))
    return obj(f"Level{index}", children=children, active=False, comment=setting)



# ---------------------------------------------------------------- creatures
#
# The roster of GameManager's MainPlayers: 0 the dinosaur, 1 the crocodile,
# 2 the snake, 3 the second dinosaur. Every creature is tagged "Player",
# starts switched off (GameManager switches on the one that plays) and points
# the shared follow camera at its own camera point when switched on.

CREATURE_COLORS = {
    "croc": [0.3, 0.4, 0.2], "croc_belly": [0.75, 0.7, 0.45], "snake": [0.45, 0.6, 0.15],
    "snake_band": [0.9, 0.75, 0.1], "dino2": [0.72, 0.44, 0.17], "dino2_horn": [0.92, 0.87, 0.72], "blood": [0.7, 0.05, 0.05],
    "splash": [0.85, 0.92, 1.0], "spark": [1.0, 0.85, 0.2], "wreck": [0.15, 0.12, 0.1],
    "jet": [1.0, 0.85, 0.1], "truck": [0.25, 0.45, 0.7], "gari": [0.95, 0.6, 0.1],
    "bench": [0.5, 0.32, 0.15], "bin": [0.2, 0.45, 0.25], "barrel": [0.6, 0.2, 0.1],
    "rider": [0.9, 0.4, 0.2],
}


def look_at_euler(frm, to):
    """Euler angles (x pitch, y yaw, 0) of a camera at FRM looking at TO."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz)) % 360
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


def creature_camera(name, pos, aim, fov=50):
    """A camera carried by the creature, switched off until its controller shows it."""
    return obj(name, [{"class": "Camera", "fov": fov}], active=False, position=list(pos),
               rotation=look_at_euler(pos, aim))


def sound_object(name, clip, loop=False, active=False):
    """An object that plays CLIP while it is switched on."""
    return obj(name, [{"class": "AudioSource", "playOnAwake": True, "clip": clip, "loop": loop}], active=active)


def mouth_dummy(name, pos):
    """The person shown in a creature's mouth while it eats: held across the jaws, limbs dangling."""
    return obj(name, active=False, position=list(pos),
               look=[turned("box", [0.42, 0.6, 0.25], [0.85, 0.3, 0.2], [0, 0, 0], [0, 0, 80]),
                     turned("box", [0.3, 0.8, 0.3], [0.2, 0.25, 0.45], [-0.65, -0.2, 0], [0, 0, 40]),
                     look("sphere", [0.28, 0.28, 0.28], COLORS["skin"], [0.5, 0.05, 0]),
                     turned("box", [0.1, 0.5, 0.1], COLORS["skin"], [0.2, -0.35, 0.1], [0, 0, -10])])


def follow_camera_target(path):
    return {"class": "FollowCameraTarget", "followCamera": "/Cameras/MainCamera",
            "cameraPoint": path + "/CameraTarget"}


def crocodile():
    path = "/MainPlayers/Crocodile"
    return obj("Crocodile", [
        {"class": "Rigidbody", "mass": 800.0, "freezeRotation": True},
        {"class": "BoxCollider", "size": [1.6, 1.0, 6.0], "center": [0, 0.5, 0]},
        {"class": "Animator",
         "parameters": ["isRun", "speedrun", "isidle = true", "IsBitLoop", "inwater", "isrun", "isdeath",
                        "isBite", "iscom"],
         "states": ["idle", "walk", "run", "swim", "bite 0", "eat", "death", "complete"],
         "transitions": ["* -> death when isdeath",
                         "* -> complete when iscom, !isdeath",
                         "* -> eat when IsBitLoop, !isdeath, !iscom",
                         "* -> bite 0 when isBite, !IsBitLoop, !isdeath, !iscom",
                         "bite 0 -> idle when !isBite",
                         "eat -> idle when !IsBitLoop",
                         "idle -> swim when inwater, isRun", "walk -> swim when inwater", "run -> swim when inwater",
                         "swim -> walk when !inwater", "swim -> idle when !isRun, !speedrun",
                         "idle -> walk when isRun", "idle -> run when speedrun",
                         "walk -> run when speedrun", "walk -> idle when !isRun, !speedrun",
                         "run -> walk when isRun, !speedrun", "run -> idle when !speedrun, !isRun"]},
        {"class": "AudioSource"},
        {"class": "CrocodileController",
         "MainCamera": "/Cameras/MainCamera", "RotatingCamera": path + "/CloseUpCamera",
         "CFController": "/TouchControls", "MouthObj": path + "/Mouth", "MouthObj2": path + "/AnimalMouth",
         "MouthPeople": [path + "/MouthPerson"], "BloodParticles": path + "/BloodParticles",
         "WaterSplash": path + "/WaterSplash", "SmashedJet": "SmashedJet", "SmashedBoat": "SmashedBoat",
         "BoatMan": "JetRider", "BoatMan2": "BoatRider", "CrocoAttackSound": "Bite", "BoatAttackSound": "Crash"},
        follow_camera_target(path),
    ], tag="Player", active=False, children=[
        obj("Mouth", position=[0, 0.6, 3.2]),
        obj("AnimalMouth", position=[0, 0.5, 3.4]),
        mouth_dummy("MouthPerson", [0, 0.6, 3.3]),
        obj("BloodParticles", active=False, position=[0, 0.6, 3.1],
            look=[rig("burst", CREATURE_COLORS["blood"], [0.9, 0.2, 0.1])]),
        obj("WaterSplash", active=False, position=[0, 0.2, 2.7],
            look=[rig("splash", CREATURE_COLORS["splash"], material="effect")]),
        obj("CameraTarget", position=[0, 1.0, 0]),
        creature_camera("CloseUpCamera", (4, 3, 6), (0, 0.6, 1.5)),
    ], look=[rig("croc", CREATURE_COLORS["croc"], CREATURE_COLORS["croc_belly"])])


def snake():
    path = "/MainPlayers/Snake"
    band = CREATURE_COLORS["snake_band"]
    return obj("Snake", [
        {"class": "Rigidbody", "mass": 300.0, "freezeRotation": True},
        {"class": "CapsuleCollider", "radius": 0.5, "height": 7.0, "direction": 2, "center": [0, 0.5, 0]},
        {"class": "Animator",
         "parameters": ["isRun", "IsFireAttack", "isBite", "IsBitLoop"],
         "states": ["idle", "slither", "bite 0", "swallow", "fire"],
         "transitions": ["* -> swallow when IsBitLoop",
                         "* -> bite 0 when isBite, !IsBitLoop",
                         "bite 0 -> idle when !isBite",
                         "swallow -> idle when !IsBitLoop",
                         "idle -> fire when IsFireAttack", "slither -> fire when IsFireAttack",
                         "fire -> idle when !IsFireAttack",
                         "idle -> slither when isRun", "slither -> idle when !isRun"]},
        {"class": "AudioSource"},
        {"class": "SnakeController",
         "CFController": "/TouchControls", "AttackCam": path + "/AttackCam", "AttackCam2": path + "/AttackCam2",
         "MouthMan": path + "/MouthMan", "Human1Ragdoll": "Human1Ragdoll",
         "RagdollInstPoint": path + "/RagdollInstPoint", "EnvPropsHitSpark": "PropSpark",
         "EnvPropsHitSound": path + "/EnvPropsHitSound",
         "VehiclesExplosionSound": path + "/VehiclesExplosionSound", "AttackPrefeb": "DinoFire",
         "AttackPoint": path + "/AttackPoint", "LevCompCam": path + "/LevCompCam",
         "LevCompSound": path + "/LevCompSound", "LevCompControls": "/TouchControls",
         "BGSound": path + "/BGSound"},
        follow_camera_target(path),
    ], tag="Player", active=False, children=[
        mouth_dummy("MouthMan", [0, 0.8, 3.4]),
        obj("RagdollInstPoint", position=[2.0, 0.3, 1.0]),
        obj("AttackPoint", position=[0, 0.8, 3.8]),
        obj("CameraTarget", position=[0, 1.0, 0]),
        creature_camera("AttackCam", (3, 2.5, 6), (0, 0.8, 3)),
        creature_camera("AttackCam2", (-3, 3, 7), (0, 0.8, 4)),
        creature_camera("LevCompCam", (0, 4, 9), (0, 0.8, 0)),
        sound_object("EnvPropsHitSound", "Hit"),
        sound_object("VehiclesExplosionSound", "Explosion"),
        sound_object("LevCompSound", "Roar"),
        sound_object("BGSound", "Music", loop=True, active=True),
    ], look=[rig("snake", CREATURE_COLORS["snake"], band)])


def second_dinosaur():
    path = "/MainPlayers/Dino2"
    color = CREATURE_COLORS["dino2"]
    return obj("Dino2", [
        {"class": "Rigidbody", "mass": 2000.0, "freezeRotation": True},
        {"class": "BoxCollider", "size": [2.0, 3.0, 6.0], "center": [0, 1.5, 0]},
        {"class": "Animator",
         "parameters": ["isRun", "isBite", "IsBitLoop"],
         "states": ["idle", "walk", "bite", "jaws", "eat"],
         # "bite" holds the creature still; after half a second of it a held
         # bite key leaves the jaws open while the creature moves on.
         "transitions": ["* -> eat when IsBitLoop",
                         "idle -> bite when isBite", "walk -> bite when isBite",
                         "bite -> idle when !isBite", "bite -> jaws after 0.5",
                         "jaws -> idle when !isBite",
                         "eat -> idle when !IsBitLoop",
                         "idle -> walk when isRun", "walk -> idle when !isRun"]},
        {"class": "AudioSource"},
        {"class": "DinoControllerScript",
         "managerScript": "/GameManager", "MouthPeople": [path + "/MouthPerson"],
         "RotatingCamera": path + "/RotatingCamera", "CFController": "/TouchControls",
         "EnvPropsHitSpark": "PropSpark", "EnvPropsHitSound": path + "/EnvPropsHitSound",
         "VehiclesExplosionSound": path + "/VehiclesExplosionSound",
         "BlastVehicleClone1": "BlastedTruck", "BlastVehicleClone2": "BlastedGari"},
        follow_camera_target(path),
    ], tag="Player", active=False, children=[
        mouth_dummy("MouthPerson", [0, 2.6, 3.3]),
        obj("CameraTarget", position=[0, 2.0, 0]),
        creature_camera("RotatingCamera", (6, 5, 7), (0, 2, 1)),
        sound_object("EnvPropsHitSound", "Hit"),
        sound_object("VehiclesExplosionSound", "Explosion"),
    ], look=[rig("dino2", color, CREATURE_COLORS["dino2_horn"])])


def main_players():
    """The creatures in roster order: their paths for GameManager, and /MainPlayers."""
    creatures = [dinosaur(), crocodile(), snake(), second_dinosaur()]
    paths = ["/MainPlayers/" + c["name"] for c in creatures]
    holder = obj("MainPlayers", [{
        "class": "CreatureControls",
        "GrowButton": "/TouchControls/btnGrow", "ShrinkButton": "/TouchControls/btnShrink"}], children=creatures)
    return paths, holder


def hold_button(name, method, label, y):
    """A button at the right edge of the screen (outside the camera's drag area)
    that calls the creature controls on every frame it is held."""
    return obj(name, [
        {"class": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [0.5, 0.5],
         "anchoredPosition": [-70, y], "sizeDelta": [100, 100]},
        {"class": "Image", "color": [0.3, 0.72, 0.35, 1.0]},
        {"class": "Text", "text": label, "fontSize": 28, "color": [0.1, 0.1, 0.1, 1]},
        {"class": "HoldButton", "onHold": [
            {"target": "/MainPlayers", "class": "CreatureControls", "method": method}]},
    ])


def size_buttons():
    """The crocodile's grow and shrink buttons, part of the touch controls."""
    return [hold_button("btnGrow", "Grow", "+", 330), hold_button("btnShrink", "Shrink", "-", 210)]


# ---------------------------------------------------------------- creature templates
#
# Copies made at run time carry tags no component reacts to ("Wreck",
# "Rider", "Ragdoll", "Spark"), so that scripts can count them.

def limp_body(name, tag):
    """A person's body of loose parts that falls where it is copied: the parts
    carry the bodies, so the copy's own position stays where it was placed."""
    def part(pname, pos, size, color):
        return obj(pname, [{"class": "Rigidbody", "mass": 10.0},
                           {"class": "BoxCollider", "size": list(size)}],
                   position=list(pos), look=[look("box", size, color)])
    return obj(name, tag=tag, children=[
        part("Torso", [0, 0.9, 0], [0.45, 0.7, 0.3], CREATURE_COLORS["rider"]),
        part("Head", [0, 1.55, 0], [0.28, 0.28, 0.28], COLORS["skin"]),
        part("Legs", [0, 0.3, 0], [0.35, 0.5, 0.25], [0.2, 0.3, 0.8]),
    ], look=[rig("burst", CREATURE_COLORS["blood"], [0.9, 0.2, 0.1], offset=(0, 1.0, 0))])


def wreck(name, size, explode):
    comps = [{"class": "AudioSource", "playOnAwake": True, "clip": "Explosion"}]
    if explode:
        comps.insert(0, {"class": "ExploreBody", "radius": 10, "power": 20, "upforce": 3})
    return obj(name, comps, tag="Wreck", look=[model("wreck", size, blast=explode)])


def craft_template(name, tag, size, color, mass):
    """A jet or another craft on a water route."""
    return obj(name, [
        {"class": "Rigidbody", "mass": mass, "isKinematic": True, "useGravity": False},
        {"class": "BoxCollider", "size": list(size), "center": [0, size[1] / 2 - 0.2, 0]},
        {"class": "AudioSource"},
        {"class": "BoatAiScript", "ScreamVoice": "Scream"},
    ], tag=tag, look=[model("jet", size, color)])




def road_vehicle(name, tag, size, color):
    return obj(name, [
        {"class": "Rigidbody", "mass": 3000.0, "isKinematic": True, "useGravity": False},
        {"class": "BoxCollider", "size": list(size), "center": [0, size[1] / 2, 0]},
        {"class": "CarAiScript"},
    ], tag=tag, look=[model("truck" if name == "Truck" else "car", size, color, color)])




def prop_spark_template():
    """Sparks and the gold a smashed prop pays, popping up."""
    return obj("PropSpark", tag="Spark", look=[rig("coins", [1.0, 0.8, 0.15], CREATURE_COLORS["spark"])])


def creature_templates():
    return [
        craft_template("Jet", "jet", [1.2, 1.0, 3.0], CREATURE_COLORS["jet"], 300.0),
        wreck("SmashedJet", [1.2, 0.5, 3.0], False),
        wreck("SmashedBoat", [2.5, 0.6, 6.0], True),
        limp_body("JetRider", "Rider"), limp_body("BoatRider", "Rider"), limp_body("Human1Ragdoll", "Ragdoll"),
        prop_spark_template(),
        road_vehicle("Truck", "Truck", [2.6, 3.2, 7.5], CREATURE_COLORS["truck"]),
        road_vehicle("Gari", "Gari", [1.8, 1.4, 4.0], CREATURE_COLORS["gari"]),
        wreck("BlastedTruck", [2.6, 1.5, 7.5], True),
        wreck("BlastedGari", [1.8, 0.8, 4.0], True),
    ]


# ---------------------------------------------------------------- creature content

ENV_PROPS = [("Bench", [2.0, 0.8, 0.6], "bench", 40.0), ("Bin", [0.6, 1.0, 0.6], "bin", 15.0),
             ("Barrel", [0.8, 1.1, 0.8], "barrel", 30.0)]


def env_prop(name, kind, pos, yaw):
    _, size, color, mass = kind
    return obj(name, [{"class": "Rigidbody", "mass": mass},
                      {"class": "BoxCollider", "size": list(size)}],
               tag="EnvProps", position=r3((pos[0], size[1] / 2, pos[2])), rotation=[0, yaw, 0],
               look=[model(kind[0].lower(), size, CREATURE_COLORS[color], offset=(0, -size[1] / 2, 0))])


def creature_content(index, base, groups):
    """What the crocodile, the snake and the second dinosaur react to, beside
    the people, animals, swimmers and boats every level has: environment props
    with bodies of their own, trucks and cars ("Gari") on a ring road, and on
    the beach and harbour levels jets and a water surface to swim on (the
    first thing of the level's water, so that it is the first object tagged
    "UnderWaterSurface"). Returns the groups to add to the level."""
    rng = random.Random(7100 + index)
    setting = SETTINGS[index]
    out = []

    props = []
    for i in range(3 + index // 5):
        kind = ENV_PROPS[i % len(ENV_PROPS)]
        angle = 2 * math.pi * i / (3 + index // 5) + rng.uniform(-0.3, 0.3)
        dist = rng.uniform(17, 24)
        props.append(env_prop(f"{kind[0]}{i}", kind, (dist * math.sin(angle), 0, dist * math.cos(angle)),
                              round(rng.uniform(0, 360), 1)))
    out.append(obj("EnvProps", children=props))

    vehicles_base = base + "/Vehicles"
    ring, rpaths, rcorners = loop_route(vehicles_base, "Ring", (0.0, 0.0, 0.0), 55, 55)
    vehicles = [ring]
    fleet = [("Truck", f"Truck{t}") for t in range(1 + index // 8)] + \
            [("Gari", f"Gari{g}") for g in range(1 + index // 6)]
    for v, (template, name) in enumerate(fleet):
        k = v % 4
        t = 0.5 + (v // 4) * 0.25
        a, b = rcorners[k], rcorners[(k + 1) % 4]
        pos = (a[0] + (b[0] - a[0]) * t, 0.0, a[2] + (b[2] - a[2]) * t)
        vehicles.append({"template": template, "name": name, "position": r3(pos),
                         "set": {"CarAiScript": {"target": rpaths[(k + 1) % 4]}}})
    out.append(obj("Vehicles", children=vehicles))

    if setting != "town":
        # The sea's surface, out to the horizon west of the shore.
        sea = COLORS["water"] if setting == "beach" else COLORS["harbour_water"]
        groups["Water"].insert(0, obj("WaterSurface", [{"class": "BoxCollider", "size": [60, 0.2, 120]}],
                                      tag="UnderWaterSurface", static=True, position=[-70, -0.1, 0],
                                      look=[look("plane", [1100, 0, 1100], sea, [-520, 0.11, 0])]))
        jet_route, jpaths, jcorners = loop_route(base + "/Jets", "JetRoute", (-58.0, 0.0, 0.0), 6, 30)
        jets = [jet_route]
        for j in range(1 + index // 7):
            k = (j * 2) % 4
            jets.append({"template": "Jet", "name": f"Jet{j}", "position": r3(jcorners[k]),
                         "set": {"BoatAiScript": {"target": jpaths[(k + 1) % 4]}}})
        out.append(obj("Jets", children=jets))
    return out


# ---------------------------------------------------------------- missions
#
# Some levels end by a mission as well as by the kill target: a rescue
# (pick up a patient, carry them to the hospital), an escape from the police
# to a safe zone, or a police chase of a thief's car that ends in a crash
# cut-scene. The kinds come from the level table of src/level/LevelRules.h.
# Mission places lie between the ring road (55 m out) and the outer road
# (90 m out), clear of every route's waypoints, so that the mission vehicles
# keep to their own routes.

MISSIONS = {k: row["mission"] for k, row in enumerate(read_level_rules()) if row["mission"] != "None"}
RESCUE_LEVELS = 11  # the rescue switch's arrays: one entry per level index 0..10
MISSION_COLORS = {
    "police": [0.1, 0.2, 0.7], "police_top": [0.95, 0.95, 0.95], "siren": [0.2, 0.4, 1.0],
    "thief": [0.12, 0.12, 0.12], "ambulance": [0.97, 0.97, 0.97], "cross": [0.85, 0.1, 0.1],
    "marker": [1.0, 0.85, 0.1], "safe": [0.2, 0.85, 0.3], "hospital": [0.92, 0.92, 0.88],
}


def rect(anchor, position, size, pivot=(0.5, 0.5)):
    return {"class": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(position), "sizeDelta": list(size)}




def police_car(name, pos, yaw, components):
    return obj(name, [
        {"class": "Rigidbody", "mass": 1500.0, "isKinematic": True, "useGravity": False},
        {"class": "BoxCollider", "size": [2.0, 1.5, 4.4], "center": [0, 0.75, 0]},
    ] + components, tag="PoliceCar", position=r3(pos), rotation=[0, yaw, 0],
        look=[model("police", [2.0, 1.5, 4.4])])






def rescue_content(index, base):
    """A patient lying at the picking point, the ambulance driving through it,
    and the hospital whose marker shows once the patient is picked up."""
    group = base + "/Rescue"
    route, paths, corners = loop_route(group + "/Routes", "AmbulanceRoute", (0.0, 0.0, 75.0), 20, 7)
    patient = obj("Patient", position=[0, 0, 65], children=[
        obj("PickingPoint", [
            {"class": "BoxCollider", "size": [14, 4, 14], "center": [0, 2, 0], "isTrigger": True},
            {"class": "ShowWhileInside", "shown": "/UI/GamePlayPanel/btnpick"},
        ], tag="PickingPoint", look=[look("cylinder", [14, 0.05, 14], [1.0, 0.95, 0.6])]),
    ], look=[look("box", [1.8, 0.3, 0.5], [0.2, 0.3, 0.8], [0, 0.15, 0]),
             look("sphere", [0.3, 0.3, 0.3], COLORS["skin"], [1.05, 0.2, 0]),
             look("box", [2.2, 0.1, 0.9], [0.95, 0.95, 0.95], [0.1, 0.05, 0])])
    marker = obj("PickMarker", [
        {"class": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"class": "SphereCollider", "radius": 0.5, "isTrigger": True, "center": [0, 1.5, 0]},
        {"class": "CheckTrigger"},
    ], position=[4, 0, 61], look=[look("cylinder", [0.2, 3, 0.2], [0.3, 0.3, 0.3], [0, 1.5, 0]),
                                  look("sphere", [0.6, 0.6, 0.6], MISSION_COLORS["marker"], [0, 3.1, 0])])
    ambulance = obj("Ambulance", [
        {"class": "Rigidbody", "mass": 2500.0, "isKinematic": True, "useGravity": False},
        {"class": "BoxCollider", "size": [2.2, 2.4, 5.2], "center": [0, 1.2, 0]},
        {"class": "RouteDriver", "target": paths[1], "speed": 6, "startDelay": 0},
        {"class": "AmbulanceScript", "gamemanager": "/GameManager"},
    ], position=r3(corners[0]), look=[model("ambulance", [2.2, 2.4, 5.2])])
    hospital = obj("Hospital", position=[45, 0, 72], children=[
        obj("Building", [{"class": "BoxCollider", "size": [10, 8, 16], "center": [0, 4, 0]}], static=True,
            position=[7, 0, 0], look=[look("box", [10, 8, 16], MISSION_COLORS["hospital"], [0, 4, 0]),
                                      look("box", [0.2, 3, 1], MISSION_COLORS["cross"], [-5.1, 6, 0]),
                                      look("box", [0.2, 1, 3], MISSION_COLORS["cross"], [-5.1, 6, 0])]),
        obj("Destination", [
            {"class": "BoxCollider", "size": [8, 4, 10], "center": [0, 2, 0], "isTrigger": True},
            {"class": "DropOffTrigger", "rescueLevel": index},
        ], tag="Destination", active=False, position=[-2, 0, 0],
            look=[look("cylinder", [8, 0.05, 8], MISSION_COLORS["safe"]),
                  look("box", [0.4, 2.5, 0.4], MISSION_COLORS["safe"], [0, 4, 0])]),
    ])
    return obj("Rescue", children=[obj("Routes", children=[route]), patient, marker, ambulance, hospital])


def escape_content(index, base, kits):
    """The safe zone the creature runs for, and the police cars that set off
    after it a moment after the level starts, once play has."""
    police = []
    spots = [(-14.0, 34.0), (14.0, 34.0), (0.0, 40.0)]
    for i in range(2 if index < 10 else 3):
        x, z = spots[i]
        police.append(police_car(f"Police{i}", (x, 0, z), 180, [
            {"class": "PoliceDriver", "quarryTag": "EscPlayer", "speed": 9 + 0.5 * i, "turnRate": 90,
             "startDelay": 1 + i},
            {"class": "AIPoliceChasing", "gamemanager": "/GameManager"},
        ]))
    return obj("Escape", [{"class": "PlayStartSwitch", "objects": kits, "atPlay": False}], children=[
        obj("SafeZone", [{"class": "BoxCollider", "size": [16, 4, 10], "center": [0, 2, 0], "isTrigger": True}],
            tag="Destination", position=[0, 0, -72],
            look=[look("box", [16, 0.05, 10], MISSION_COLORS["safe"]),
                  look("box", [0.5, 5, 0.5], [0.4, 0.3, 0.2], [-8, 2.5, 0]),
                  look("box", [0.5, 5, 0.5], [0.4, 0.3, 0.2], [8, 2.5, 0]),
                  look("box", [17, 1.2, 0.4], MISSION_COLORS["safe"], [0, 5.2, 0])]),
        obj("Police", children=police),
    ])


CUT_SCENE_PLACE = [20, 0, 73]


def chase_content(index, base):
    """The race countdown at the level's start, a thief's car fleeing round a
    road loop from its "Go" (or from the OK, when that comes later), two police
    cars ramming it, and the thief's health bar once play starts."""
    group = base + "/Chase"
    route, paths, corners = loop_route(group + "/Routes", "ThiefRoute", (20.0, 0.0, 73.0), 50, 11)
    thief = obj("Thief", [
        {"class": "Rigidbody", "mass": 1200.0, "freezeRotation": True, "drag": 1.0},
        {"class": "BoxCollider", "size": [2.0, 1.5, 4.2], "center": [0, 0.75, 0]},
        {"class": "RouteDriver", "target": paths[1], "speed": 9, "startDelay": 3},
        {"class": "TheifCarScript", "TheifHealthBar": "/UI/GamePlayPanel/ChaseHud/ThiefHealthBar"},
    ], tag="TheifPlayer", position=[0, 0, corners[0][2]], rotation=[0, 90, 0],
        look=[model("thief", [2.0, 1.5, 4.2])],
        children=[obj("GlassBreak", position=[0, 1.3, 0.9],
                      look=[look("box", [1.6, 0.6, 0.05], [0.85, 0.9, 1.0])])])
    police = []
    for i, (x, dz) in enumerate([(-14.0, 0.0), (-12.0, 4.0)]):
        police.append(police_car(f"Police{i}", (x, 0, corners[0][2] + dz), 90, [
            {"class": "PoliceDriver", "quarryTag": "TheifPlayer", "speed": 12, "turnRate": 120, "startDelay": 3},
            {"class": "PoliceCarChasing", "gamemanager": "/GameManager", "CutSceneObj": ["ChaseCutScene"] * LEVELS,
             "CutScenePlace": CUT_SCENE_PLACE, "GlassBreak": group + "/Thief/GlassBreak",
             "SaveColobjPosition": CUT_SCENE_PLACE},
        ]))
    countdown = obj("RaceCountDown", [{"class": "RaceCountDown", "text3": "/UI/CountDown/3",
                                       "text2": "/UI/CountDown/2", "text1": "/UI/CountDown/1",
                                       "Go": "/UI/CountDown/Go"}])
    hud = "/UI/GamePlayPanel/ChaseHud"
    return obj("Chase", [{"class": "PlayStartSwitch", "objects": [hud, f"{hud}/Skip{index}"]}],
               children=[obj("Routes", children=[route]), countdown, thief, obj("Police", children=police)])


def chase_cut_scene_template():
    """The crash seen from a camera gliding down over the wreck; completes the
    level when it ends."""
    return obj("ChaseCutScene", [{"class": "CutScenePlayer", "duration": 4, "shotCamera": "Camera"}], tag="CutScene", children=[
        obj("Wreck", position=[0, 0, 0], rotation=[0, 20, 8],
            look=[model("wreck", [2.0, 1.0, 4.2])]),
        obj("PoliceCar", position=[3.5, 0, -3], rotation=[0, -30, 0], look=[model("police", [2.0, 1.5, 4.4])]),
        obj("CameraEnd", position=[0, 5, -8]),
        obj("Camera", [{"class": "Camera", "fov": 50},
                       {"class": "MoveStreture", "target": "CameraEnd", "speed": 2.2}],
            active=False, position=[0, 9, -16], rotation=[26.565, 0, 0]),
    ])


def mission_ui(levels_with_chase):
    """The pick button, the typed-out instruction and the chase's health bar."""
    pick = obj("btnpick", [
        rect((0.5, 0), (0, 160), (220, 90)),
        {"class": "Image", "color": [0.9, 0.15, 0.15, 1.0], "sprite": "button_pick"},
        {"class": "Text", "text": "Pick", "fontSize": 34, "color": [1, 1, 1, 1]},
        {"class": "Button", "onClick": [
            {"target": "/UI/GamePlayPanel/btnpick", "class": "PickButtonClicked", "method": "ButtonClick"},
            {"target": "/GameManager", "class": "GameManager", "method": "gameplayBtnClick", "arg": "btnpick"},
            {"target": "/Missions/RescueSwitch", "class": "TriggerSwitch", "method": "PlaySound", "arg": "Click"}]},
        {"class": "PickButtonClicked"},
    ], active=False)
    # Right of the thief's bar.
    skips = [obj(f"Skip{k}", [rect((1, 0.5), (90, 0), (140, 60))], active=False, children=[
        obj("btnSkipChase", [
            rect((0.5, 0.5), (0, 0), (140, 60)),
            {"class": "Image", "color": [0.2, 0.2, 0.2, 0.8], "sprite": "button_skip"},
            {"class": "Text", "text": "Skip", "fontSize": 26, "color": [1, 1, 1, 1]},
            {"class": "Localize", "term": "HudSkip"},
            {"class": "Button", "onClick": [{"target": f"/Levels/Level{k}/Chase/Police/Police0",
                                             "class": "PoliceCarChasing", "method": "CollisionTask"}]}])])
             for k in levels_with_chase]
    # Below the kill target's and the gold's captions.
    hud = obj("ChaseHud", [rect((0.5, 1), (0, -150), (420, 70)), {"class": "Image", "color": list(HUD_BACKING)}],
              active=False, children=[
        obj("ThiefLabel", [rect((0, 0.5), (60, 0), (120, 40)),
                           {"class": "Text", "text": "Thief", "fontSize": 24, "color": [1, 1, 1, 1]},
                           {"class": "Localize", "term": "HudThief"}]),
        obj("ThiefHealthBar", [rect((0.5, 0.5), (60, 0), (280, 30)),
                               {"class": "Image", "color": [0.9, 0.2, 0.1, 1.0], "sprite": "thief_health",
                                "fillAmount": 1}]),
    ] + skips)
    text = obj("MissionText", [rect((0.5, 1), (0, -120), (900, 60)),
                               {"class": "Text", "text": "", "fontSize": 30, "color": [1, 1, 0.6, 1]}])
    return [pick, hud], text


def rescue_switch():
    """The rescue switch of every level: levels 3 and 9 show their hospital
    marker and hide their patient; the other entries are empty objects."""
    show, hide = [], []
    for k in range(RESCUE_LEVELS):
        if MISSIONS.get(k) == "Rescue":
            show.append(f"/Levels/Level{k}/Rescue/Hospital/Destination")
            hide.append(f"/Levels/Level{k}/Rescue/Patient")
        else:
            show.append("/Missions/RescueSwitch/NoRescue")
            hide.append("/Missions/RescueSwitch/NoRescue")
    return obj("Missions", children=[obj("RescueSwitch", [
        {"class": "AudioSource", "clip": "Click"},
        {"class": "TriggerSwitch", "LevelTriggerObject": show, "LevelHideObject": hide,
         "gamemanager": "/GameManager", "gameplaypanel": "/UI/GamePlayPanel", "instructionText": "/UI/MissionText",
         "srcBtnClick": "/Missions/RescueSwitch"},
    ], children=[obj("NoRescue")])])


def escape_kit(creature):
    """What an escape level needs of a creature, on a child switched off until
    the level switches it on: the collider the police rams (tag "EscPlayer",
    a little larger than the creature's own and clear of the ground) and the
    EscapePlayer that completes the level at the destination."""
    size, centre = [2.0, 3.0, 6.0], [0.0, 1.5, 0.0]
    for c in creature.get("components", []):
        if c["class"] == "BoxCollider":
            size, centre = c.get("size", size), c.get("center", centre)
            break
        if c["class"] in ("CapsuleCollider", "SphereCollider"):
            radius = c.get("radius", 0.5)
            height = max(c.get("height", 2 * radius), 2 * radius)
            axis = c.get("direction", 1) if c["class"] == "CapsuleCollider" else 1
            size = [2 * radius] * 3
            size[axis] = height
            centre = c.get("center", centre)
            break
    bottom = centre[1] - size[1] / 2
    kit_size = [size[0] + 0.4, size[1] - 0.2, size[2] + 0.4]
    kit_centre = [centre[0], bottom + 0.2 + kit_size[1] / 2, centre[2]]
    return obj("EscapeKit", [
        {"class": "BoxCollider", "size": r3(kit_size), "center": r3(kit_centre)},
        {"class": "EscapePlayer"},
    ], tag="EscPlayer", active=False)


def add_missions(objects):
    """Puts the mission content into the scene: the rescue switch, the mission
    widgets, an escape kit under each creature, and the mission of each
    mission level."""
    by_name = {o["name"]: o for o in objects}
    kits = []
    for creature in by_name["MainPlayers"].get("children", []):
        creature.setdefault("children", []).append(escape_kit(creature))
        kits.append(f"/MainPlayers/{creature['name']}/EscapeKit")
    chase_levels = sorted(k for k, m in MISSIONS.items() if m == "Chase")
    panel_widgets, text = mission_ui(chase_levels)
    ui_obj = by_name["UI"]
    gameplay = next(c for c in ui_obj["children"] if c["name"] == "GamePlayPanel")
    gameplay["children"].extend(panel_widgets)
    ui_obj["children"].append(text)
    # The objective panel says what the level asks: the kill target or the mission.
    objective = next(c for c in ui_obj["children"] if c["name"] == "ObjectivePanel")
    objective["components"].append({"class": "LevelObjective"})
    objects.append(rescue_switch())
    levels = {c["name"]: c for c in by_name["Levels"]["children"]}
    for k, mission in sorted(MISSIONS.items()):
        level = levels[f"Level{k}"]
        base = f"/Levels/Level{k}"
        content = {"Rescue": lambda: rescue_content(k, base), "Escape": lambda: escape_content(k, base, kits),
                   "Chase": lambda: chase_content(k, base)}[mission]()
        # First among the level's objects: the tag searches for its actors stop early.
        level.setdefault("children", []).insert(0, content)


# ---------------------------------------------------------------- ambient movers and lights
#
# Decoration that moves, with no game rule: a car turning on a showroom
# turntable, a balloon orbiting a mast, spinning coins, a crate a crane
# carries to its place, and flickering street lights. The first level has
# them all and every other level two kinds, in a corner of the map that play
# and the missions leave alone.

AMBIENT_KINDS = ["display", "orbit", "coins", "mover", "lights"]
AMBIENT_CORNER = (72.0, 0.0, -72.0)


def ambient_piece(kind, base):
    cx, _, cz = AMBIENT_CORNER
    if kind == "display":
        return obj("Showroom", position=[cx, 0, cz], look=[look("cylinder", [9, 0.3, 9], [0.75, 0.75, 0.8], [0, 0.15, 0])],
                   children=[obj("Turntable", [{"class": "CarRotate"}], position=[0, 0.3, 0],
                                 look=[model("car", [2.0, 1.4, 4.2], [0.95, 0.75, 0.1], [0.2, 0.3, 0.45])])])
    if kind == "orbit":
        return obj("Carousel", position=[cx - 10, 0, cz - 10], children=[
            obj("Mast", position=[0, 0, 0], look=[look("cylinder", [0.4, 8, 0.4], [0.5, 0.5, 0.5], [0, 4, 0])]),
            obj("Balloon", [{"class": "RotateArround", "RotatingObj": f"{base}/Ambient/Carousel/Mast"}],
                position=[4, 6, 0], look=[look("sphere", [1.6, 2.0, 1.6], [0.9, 0.2, 0.5])]),
        ])
    if kind == "coins":
        coins = [obj(f"Coin{i}", [{"class": "coinrotate", "Rotationyaxis": 3}], position=[2.5 * i, 1.2, 0],
                     look=[look("cylinder", [0.9, 0.12, 0.9], [1.0, 0.8, 0.1])]) for i in range(4)]
        return obj("Coins", position=[cx + 5, 0, cz + 12], children=coins)
    if kind == "mover":
        return obj("Crane", position=[cx + 10, 0, cz - 12], children=[
            obj("Tower", look=[look("box", [1.2, 10, 1.2], [0.95, 0.7, 0.1], [0, 5, 0]),
                               look("box", [3, 0.6, 3], [0.4, 0.4, 0.42], [0, 0.3, 0]),
                               look("box", [16, 0.8, 0.8], [0.95, 0.7, 0.1], [-6, 10, 0]),
                               look("box", [1.6, 1.4, 1.6], [0.9, 0.9, 0.88], [0, 9.2, 0.9]),
                               look("box", [2.4, 1.6, 1.2], [0.35, 0.35, 0.38], [3, 9.8, 0]),
                               look("box", [0.08, 1.5, 0.08], [0.2, 0.2, 0.2], [-12, 9.6, 0])]),
            obj("Drop", position=[-12, 1, 0]),
            obj("Crate", [{"class": "MoveStreture", "target": f"{base}/Ambient/Crane/Drop", "speed": 0.6}],
                position=[-12, 8, 0], look=[dict(look("box", [2, 2, 2.4], [0.15, 0.4, 0.7], [0, 0, 0]), material="ribbed")]),
        ])
    lamps = []
    for i in range(3):
        lamps.append(obj(f"StreetLight{i}", position=[cx - 8 + 6 * i, 0, cz + 10], children=[
            obj("Post", look=[look("cylinder", [0.25, 5, 0.25], [0.25, 0.25, 0.28], [0, 2.5, 0]),
                              look("box", [0.12, 0.12, 1.0], [0.25, 0.25, 0.28], [0, 5.0, 0.4])]),
            obj("Lamp", [{"class": "LensFlare", "brightness": 0.8, "color": [1.0, 0.9, 0.6, 1.0]},
                         {"class": "FlickeringLight"}] if i != 1 else
                [{"class": "LensFlare", "brightness": 0.8, "color": [1.0, 0.9, 0.6, 1.0]}],
                position=[0, 5.1, 0], look=[dict(look("sphere", [0.6, 0.4, 0.6], [1.0, 0.95, 0.7]), material="glow")]),
        ]))
    return obj("StreetLights", children=lamps)


def add_ambient(objects):
    """Ambient movers and lights on every level."""
    levels = next(o for o in objects if o["name"] == "Levels")
    for level in levels["children"]:
        index = int(level["name"][len("Level"):])
        base = f"/Levels/Level{index}"
        # The first level shows them all.
        kinds = AMBIENT_KINDS if index == 0 else [AMBIENT_KINDS[index % 5], AMBIENT_KINDS[(index + 2) % 5]]
        level["children"].append(obj("Ambient", children=[ambient_piece(k, base) for k in kinds]))


# ---------------------------------------------------------------- the scene

def dinosaur():
    return obj("Dino", [
        {"class": "Rigidbody", "mass": 2000.0, "freezeRotation": True},
        {"class": "BoxCollider", "size": [2.0, 3.0, 6.0], "center": [0, 1.5, 0]},
        {"class": "Animator",
         "parameters": ["isRun", "speedrun", "isidle = true", "isBite", "IsBitLoop", "IsFireAttack",
                        "inwater", "isrun", "isdeath", "IsBiteLoop"],
         "states": ["idle", "walk", "run", "bite 0", "eat", "fire", "death"],
         "transitions": ["* -> death when isdeath",
                         "* -> bite 0 when isBite, !isdeath",
                         "bite 0 -> eat when IsBitLoop",
                         "bite 0 -> idle when !isBite",
                         "eat -> idle when !IsBitLoop",
                         "idle -> fire when IsFireAttack", "walk -> fire when IsFireAttack",
                         "fire -> idle when !IsFireAttack",
                         "idle -> walk when isRun", "idle -> run when speedrun",
                         "walk -> run when speedrun", "walk -> idle when !isRun",
                         "run -> walk when isRun, !speedrun", "run -> idle when !speedrun, !isRun"]},
        {"class": "AudioSource"},
        {"class": "DinoSaurController",
         "MainCamera": "/Cameras/MainCamera", "RotatingCamera": "/Cameras/RotatingCamera",
         "RotatingCamera2": "/Cameras/RotatingCamera2", "CFController": "/TouchControls",
         "MouthObj": "/MainPlayers/Dino/Mouth", "BloodParticles": "/Effects/BloodParticles",
         "SplashScore": "/UI/GamePlayPanel/SplashScore", "SplashScore2": "/UI/GamePlayPanel/SplashScore2",
         "CrocoAttackSound": "Bite", "BlastedCar": "BlastedCar", "AttackPrefeb": "DinoFire",
         "FirePoint": "/MainPlayers/Dino/FirePoint"},
        follow_camera_target("/MainPlayers/Dino"),
    ], tag="Player", active=False, children=[
        obj("Mouth", position=[0, 2.6, 3.2]),
        obj("FirePoint", position=[0, 2.6, 3.6]),
        obj("CameraTarget", position=[0, 2.0, 0]),
    ], look=[rig("dino", COLORS["dino"], COLORS["dino_belly"])])


def ui():
    countdown = [obj(n, [{"class": "Image", "sprite": f"countdown_{n}"}], active=False) for n in ["3", "2", "1", "Go"]]
    return obj("UI", children=[
        obj("GamePlayPanel", children=[
            obj("HealthBar", [{"class": "Slider", "minValue": 0, "maxValue": 100, "value": 100}]),
            obj("TargetLeft", [{"class": "Text", "text": "0"}]),
            obj("TotalGold", [{"class": "Text", "text": "0"}]),
            obj("SplashScore", [{"class": "Text", "text": "+5"}], active=False),
            obj("SplashScore2", [{"class": "Text", "text": "+50"}], active=False),
            obj("RunButton", [{"class": "Button", "onClick": [
                {"target": "/MainPlayers", "class": "CreatureControls", "method": "SpeedRun"}]}], active=False),
            obj("RoarButton", [{"class": "Button", "onClick": [
                {"target": "/MainPlayers", "class": "CreatureControls", "method": "Attack"}]},
                {"class": "AudioSource", "clip": "Roar"}], active=False),
            panel_button("btnPause"),
        ]),
        obj("ObjectivePanel", [{"class": "Text", "text": "Catch the people before your health runs out!"}],
            active=False, children=[button("btnOk", "OkbtnClick")]),
        obj("PausePanel", active=False, children=[panel_button(n) for n in ["btnResume", "btnRestart", "btnBackToMenu"]]),
        obj("LevelCompletePanel", active=False,
            children=[panel_button(n) for n in ["btnNextLevel", "btnRestart", "btnBackToMenu"]]),
        obj("LevelFailedPanel", active=False,
            children=[panel_button(n) for n in ["btnRestart", "btnBackToMenu", "btnWatchVideoToCountinue"]]),
        obj("CountDown", children=countdown),
        obj("WhiteScreen", [{"class": "Image", "color": [1, 1, 1, 1], "alpha": 0}]),
        obj("LevelStartText", [{"class": "Text", "text": ""}]),
        obj("GameplayStartText", [{"class": "Text", "text": ""}]),
    ])


def scene():
    rng = random.Random(20261222)
    levels = [level_content(i, rng) for i in range(LEVELS)]
    spawns = []
    for i in range(LEVELS):
        spawns.append(obj(f"Spawn{i}", position=[0, 0, 0], rotation=[0, (i * 37) % 360, 0]))
    player_paths, players = main_players()
    gm = obj("GameManager", [{
        "class": "GameManager",
        "levelfail_panel": "/UI/LevelFailedPanel", "levelcomplete_panel": "/UI/LevelCompletePanel",
        "pause_P": "/UI/PausePanel", "ObjectivePanel": "/UI/ObjectivePanel",
        "MainPlayers": player_paths,
        "SpawningPoints": [f"/SpawningPoints/Spawn{i}" for i in range(LEVELS)],
        "Levels": [f"/Levels/Level{i}" for i in range(LEVELS)],
        "whiteScreen": "/UI/WhiteScreen", "mtnblur": "/Cameras/MainCamera",
        "SliderValue": "/UI/GamePlayPanel/HealthBar", "TargetLeftText": "/UI/GamePlayPanel/TargetLeft",
        "GamePlayPanel": "/UI/GamePlayPanel", "CFController": "/TouchControls",
        "RunningBtn": "/UI/GamePlayPanel/RunButton", "DinoRoarSound": "/UI/GamePlayPanel/RoarButton",
        "CountDown": [f"/UI/CountDown/{n}" for n in ["3", "2", "1", "Go"]],
        "LevelStartText": "/UI/LevelStartText", "GameplayStartText": "/UI/GameplayStartText",
        "TotalGold": "/UI/GamePlayPanel/TotalGold",
    }], tag="GameManager")
    cameras = obj("Cameras", children=[
        obj("MainCamera", [{"class": "Camera", "fov": 60, "farClipPlane": 500}, {"class": "MotionBlur", "enabled": False},
                           {"class": "AudioListener"},
                           {"class": "CameraSmoothFollowWithRotation", "_tFreeHandView": "/MainPlayers/Dino/CameraTarget",
                            "playui": "/UI/WhiteScreen"}], position=[0, 8, -15]),
        obj("RotatingCamera", [{"class": "Camera", "fov": 50}], active=False, position=[6, 5, 6]),
        obj("RotatingCamera2", [{"class": "Camera", "fov": 50}], active=False, position=[-6, 8, -6]),
    ])
    # The framework's own gameplay panel with its continue countdown; the
    # level's buttons are bound to GameManager, so this one is reached by
    # scene events and scripts.
    framework = obj("GamePlayFramework", [{
        "class": "ZKV_GamePlay", "gameoOver_P": "/GamePlayFramework/GameOverPanel",
        "pause_P": "/GamePlayFramework/PausePanel", "watchVideoToContinue": "/GamePlayFramework/WatchVideoPanel",
        "countDownTimeText": "/GamePlayFramework/WatchVideoPanel/CountDownText", "countDownTime": 5}], children=[
        obj("GameOverPanel", active=False),
        obj("PausePanel", active=False),
        obj("WatchVideoPanel", active=False, children=[obj("CountDownText", [{"class": "Text", "text": "5"}])]),
    ])
    objects = [
        gm, framework, ui(), obj("TouchControls", [{"class": "TouchControlsKit"}], active=False,
                                 children=size_buttons()),
        players, cameras,
        obj("Effects", children=[obj("BloodParticles", active=False)]),
        obj("SpawningPoints", children=spawns), obj("Levels", children=levels),
    ]
    add_missions(objects)
    add_ambient(objects)
    return {"objects": objects}


# ---------------------------------------------------------------- window client: widget rects and looks
# Every widget gets a RectTransform on the 720-unit-high canvas (anchors,
# pivot, position and size as fractions and canvas units), and the look the
# windowed client draws it with: an Image for backgrounds, a Text for labels.
# Values a scene object already has are kept.

def rect_transform(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    return {"class": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot or anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def full_rect():
    return rect_transform((0, 0), (0, 0), (0, 0), pivot=(0.5, 0.5), anchor_max=(1, 1))


def image(color, **fields):
    return dict({"class": "Image", "color": list(color)}, **fields)


def label(text, size, color=(1, 1, 1, 1)):
    return {"class": "Text", "text": text, "fontSize": size, "color": list(color)}


# The HUD's fixed texts and their string table terms (the English texts are these).
HUD_TERMS = {"RUN": "HudRun", "ROAR": "HudRoar", "FIRE": "HudFire", "BITE": "HudBite", "PAUSED": "HudPaused",
             "RESUME": "HudResume", "RESTART": "HudRestart", "MENU": "HudMenu", "NEXT LEVEL": "HudNextLevel",
             "LEVEL COMPLETE!": "HudLevelComplete", "LEVEL FAILED": "HudLevelFailed",
             "WATCH VIDEO": "HudWatchVideo", "OK": "Ok"}


def localized(text):
    """The Localize that shows TEXT's term in the player's language."""
    return {"class": "Localize", "term": HUD_TERMS[text]}


def find_object(objects, path):
    names = path.strip("/").split("/")
    found = None
    for name in names:
        found = next((o for o in objects if o.get("name") == name), None)
        if found is None:
            raise KeyError(path)
        objects = found.get("children", [])
    return found


def merge_components(o, components):
    """Adds each component to O, or fills in the fields a component of that class lacks."""
    have = o.setdefault("components", [])
    for c in components:
        same = next((h for h in have if h["class"] == c["class"]), None)
        if same is None:
            have.append(dict(c))
        else:
            for k, v in c.items():
                same.setdefault(k, v)


def add_widget(objects, path, *components):
    merge_components(find_object(objects, path), list(components))


def add_binding(objects, path, binding):
    button = next(c for c in find_object(objects, path)["components"] if c["class"] == "Button")
    clicks = button.setdefault("onClick", [])
    if binding not in clicks:
        clicks.append(binding)


def add_child(objects, parent_path, name, *components):
    parent = find_object(objects, parent_path)
    kids = parent.setdefault("children", [])
    if not any(k.get("name") == name for k in kids):
        kids.append(obj(name, list(components)))


BUTTON_TEXT = 30


def menu_button(objects, path, text, pos, size=(300, 84), color=(0.15, 0.36, 0.7, 1)):
    add_widget(objects, path, rect_transform((0.5, 0.5), pos, size), image(color), label(text, BUTTON_TEXT),
               localized(text))


HUD_BACKING = (0, 0, 0, 0.7)  # dark enough that light text reads over any scenery


def hud_icon(objects, path, sprite, x, size=44):
    """An icon at the left inside the widget at PATH."""
    add_child(objects, path, "Icon", rect_transform((0, 0.5), (x, 0), (size, size), pivot=(0.5, 0.5)),
              image((1, 1, 1, 1), sprite=sprite))


def hud_caption(objects, path, term, width):
    """A caption under the widget at PATH saying what its number counts."""
    add_child(objects, path, "Caption", rect_transform((0.5, 0), (0, -15), (width, 26), pivot=(0.5, 0.5)),
              image(HUD_BACKING), label(term, 18), {"class": "Localize", "term": term})


def layout_gameplay_panel(objects):
    p = "/UI/GamePlayPanel"
    add_widget(objects, p, full_rect())
    add_widget(objects, p + "/HealthBar", rect_transform((0, 1), (76, -34), (360, 34)),
               image((0.85, 0.15, 0.15, 1)), {"class": "Slider", "interactable": False})
    hud_icon(objects, p + "/HealthBar", "icon_health", -30, 46)
    add_widget(objects, p + "/TargetLeft", rect_transform((0.5, 1), (0, -8), (240, 56)),
               image(HUD_BACKING), label("0", 40))
    hud_icon(objects, p + "/TargetLeft", "icon_target", 32, 40)
    hud_caption(objects, p + "/TargetLeft", "LeftToCatch", 240)
    add_widget(objects, p + "/TotalGold", rect_transform((1, 1), (-128, -8), (230, 56)),
               image(HUD_BACKING), label("0", 36, (1, 0.84, 0.2, 1)))
    hud_icon(objects, p + "/TotalGold", "icon_gold", 30, 38)
    hud_caption(objects, p + "/TotalGold", "Gold", 230)
    add_widget(objects, p + "/SplashScore", rect_transform((0.5, 0.5), (0, 150), (300, 90)),
               label("+5", 64, (1, 0.9, 0.2, 1)))
    add_widget(objects, p + "/SplashScore2", rect_transform((0.5, 0.5), (0, 240), (300, 90)),
               label("+50", 72, (1, 0.9, 0.2, 1)))
    add_widget(objects, p + "/RunButton", rect_transform((1, 0), (-220, 110), (150, 150), pivot=(0.5, 0.5)),
               image((0.95, 0.6, 0.1, 0.95)), label("RUN", 32, (0.1, 0.1, 0.1, 1)), localized("RUN"))
    add_widget(objects, p + "/RoarButton", rect_transform((1, 0), (-390, 90), (130, 130), pivot=(0.5, 0.5)),
               image((0.7, 0.15, 0.15, 0.95)), label("ROAR", 28), localized("ROAR"))
    add_widget(objects, p + "/btnPause", rect_transform((1, 1), (-24, -24), (76, 76)),
               image(HUD_BACKING), label("II", 36))


def layout_panels(objects):
    add_widget(objects, "/UI", full_rect())
    add_widget(objects, "/UI/ObjectivePanel", rect_transform((0.5, 0.5), (0, 20), (780, 400)),
               image((0.05, 0.08, 0.16, 0.88)), label("", 34))
    add_widget(objects, "/UI/ObjectivePanel/btnOk", rect_transform((0.5, 0), (0, 32), (220, 84)),
               image((0.2, 0.7, 0.3, 1)), label("OK", 38, (0.1, 0.1, 0.1, 1)), localized("OK"))
    # OK starts play (GameManager) and puts the objective away (scene wiring).
    add_widget(objects, "/UI/ObjectivePanel/btnOk", {"class": "PanelSwitch", "hide": ["/UI/ObjectivePanel"]})
    add_binding(objects, "/UI/ObjectivePanel/btnOk",
                {"target": "/UI/ObjectivePanel/btnOk", "class": "PanelSwitch", "method": "Switch"})
    panels = [("/UI/PausePanel", "PAUSED", (0, 0, 0, 0.6),
               [("btnResume", "RESUME"), ("btnRestart", "RESTART"), ("btnBackToMenu", "MENU")]),
              ("/UI/LevelCompletePanel", "LEVEL COMPLETE!", (0.02, 0.12, 0.05, 0.75),
               [("btnNextLevel", "NEXT LEVEL"), ("btnRestart", "RESTART"), ("btnBackToMenu", "MENU")]),
              ("/UI/LevelFailedPanel", "LEVEL FAILED", (0.16, 0.02, 0.02, 0.75),
               [("btnRestart", "RESTART"), ("btnBackToMenu", "MENU"), ("btnWatchVideoToCountinue", "WATCH VIDEO")])]
    for path, title, color, buttons in panels:
        add_widget(objects, path, full_rect(), image(color))
        add_child(objects, path, "Title", rect_transform((0.5, 0.5), (0, 190), (900, 110)), label(title, 72),
                  localized(title))
        for i, (name, text) in enumerate(buttons):
            menu_button(objects, f"{path}/{name}", text, (0, 50 - 110 * i), (360, 88))
    add_widget(objects, "/UI/CountDown", full_rect())
    for n, text in [("3", "3"), ("2", "2"), ("1", "1"), ("Go", "GO!")]:
        # The sprite's art is not drawn; its number is the label, on a dark backing.
        add_widget(objects, f"/UI/CountDown/{n}", rect_transform((0.5, 0.5), (0, 60), (420, 260)),
                   image(HUD_BACKING), label(text, 200, (1, 0.85, 0.2, 1)))
    add_widget(objects, "/UI/WhiteScreen", full_rect())
    add_widget(objects, "/UI/LevelStartText", rect_transform((0.5, 0.5), (0, 200), (1000, 80)), label("", 48))
    add_widget(objects, "/UI/GameplayStartText", rect_transform((0.5, 0.5), (0, 120), (1000, 70)), label("", 40))
    for name in ["GameOverPanel", "PausePanel", "WatchVideoPanel"]:
        add_widget(objects, f"/GamePlayFramework/{name}", full_rect(), image((0, 0, 0, 0.6)))
    add_widget(objects, "/GamePlayFramework/WatchVideoPanel/CountDownText",
               rect_transform((0.5, 0.5), (0, 0), (300, 200)), label("5", 120))


def layout_touch_controls(objects):
    """The kit's joystick and its fire and bite keys (the run and roar keys are buttons of the panel),
    left of the column of hold buttons at the right edge."""
    add_widget(objects, "/TouchControls", full_rect())
    add_child(objects, "/TouchControls", "Joystick", rect_transform((0, 0), (200, 200), (280, 280), pivot=(0.5, 0.5)),
              {"class": "TouchJoystick"}, image((1, 1, 1, 0.22)))
    add_child(objects, "/TouchControls", "FireKey", rect_transform((1, 0), (-220, 290), (130, 130), pivot=(0.5, 0.5)),
              {"class": "TouchKey", "key": "H", "shortcut": "h"}, image((1, 0.45, 0.1, 0.95)),
              label("FIRE", 28, (0.1, 0.1, 0.1, 1)), localized("FIRE"))
    add_child(objects, "/TouchControls", "BiteKey", rect_transform((1, 0), (-385, 260), (120, 120), pivot=(0.5, 0.5)),
              {"class": "TouchKey", "key": "C", "shortcut": "c"}, image((0.92, 0.92, 0.92, 0.95)),
              label("BITE", 28, (0.1, 0.1, 0.1, 1)), localized("BITE"))
    # Each key shows only for the creatures whose controllers read it.
    add_widget(objects, "/MainPlayers", {"class": "CreatureControls", "FireKey": "/TouchControls/FireKey",
                                         "BiteKey": "/TouchControls/BiteKey"})


def walk(objects):
    for o in objects:
        yield o
        yield from walk(o.get("children", []))


def mark_looks(o, material):
    for part in o.get("look", []):
        part.setdefault("material", material)


def window_looks(objects):
    """Water surfaces and effects get the client's water and effect materials."""
    for o in walk(objects):
        if o.get("name") == "Sea" or o.get("tag") == "UnderWaterSurface":
            mark_looks(o, "water")
    blood = find_object(objects, "/Effects/BloodParticles")
    blood.setdefault("look", [rig("burst", [0.75, 0.02, 0.02], [1.0, 0.85, 0.3], material="effect", offset=(0, 2.3, 3.0))])


def window_layout(data):
    objects = data["objects"]
    layout_gameplay_panel(objects)
    layout_panels(objects)
    layout_touch_controls(objects)
    window_looks(objects)
    return data


def window_template(t):
    if t["name"] == "DinoFire":
        mark_looks(t, "effect")
    return t



def entry_text(entry, depth):
    """One object entry a line: its own keys compact, its children below it.

    Compact lines keep the file small and quick to parse (the game reads it
    at every level start), and a diff still shows which objects changed.
    """
    pad = " " * depth
    children = entry.get("children")
    own = json.dumps({k: v for k, v in entry.items() if k != "children"}, separators=(",", ":"))
    if not children:
        return pad + own
    inner = ",\n".join(entry_text(c, depth + 1) for c in children)
    return pad + own[:-1] + ',"children":[\n' + inner + "\n" + pad + "]}"


def write(path, data):
    with open(path, "w") as f:
        if "objects" in data:
            f.write('{"objects":[\n' + ",\n".join(entry_text(e, 1) for e in data["objects"]) + "\n]}\n")
        else:
            f.write(entry_text(data, 0) + "\n")


def main():
    parser = argparse.ArgumentParser(description="Writes the level scene and the templates it copies.")
    parser.add_argument("--out", default=SCENES,
                        help="folder for Gameplay.json and templates/ (default: the repository's scenes/)")
    out = parser.parse_args().out
    templates = os.path.join(out, "templates")
    os.makedirs(templates, exist_ok=True)
    for t in [person_template(), animal_template(), car_template(), boat_template(), swimmer_template(),
              blasted_car_template(), fire_template(), chase_cut_scene_template()] + creature_templates():
        write(os.path.join(templates, t["name"] + ".json"), window_template(t))
    write(os.path.join(out, "Gameplay.json"), window_layout(scene()))


if __name__ == "__main__":
    main()
