"""The ten cars: body, paint and tuning of each, by car index (the garage's numbering).

Figures rise with the index: car 0 is the free starter that pulls to 100 km/h in about nine
seconds, car 9 gets there in about four. Grip and the cornering limit rise with them, and every
car keeps its centre of mass low enough that a full-lock bend at speed slides rather than rolls.
"""

from dataclasses import dataclass, field
from typing import List, Tuple


@dataclass
class Body:
    kind: str            # silhouette the mesh generator draws
    length: float        # metres, bumper to bumper
    width: float         # metres, without mirrors
    height: float        # metres, ground to roof
    wheelbase: float     # metres between the axles
    track: float         # metres between left and right wheel centres
    wheel_radius: float  # metres
    tyre_width: float    # metres
    ride_height: float   # metres from the ground to the floor of the body


@dataclass
class Paint:
    body: Tuple[float, float, float]
    trim: Tuple[float, float, float]  # bumpers, sills, spoiler
    rim: Tuple[float, float, float]


@dataclass
class Tuning:
    mass: float
    torque_curve: List[Tuple[float, float]]  # (rpm, N m)
    idle_rpm: float
    rev_limit_rpm: float
    gear_ratios: List[float]
    final_drive: float
    drive_wheels: str  # "Rear", "Front" or "All"
    tyre_grip: float
    cornering: float   # m/s^2 the steering limit allows
    drag: float        # N per (m/s)^2
    downforce: float   # N per (m/s)^2
    brake_force: float
    centre_of_mass_height: float
    suspension_stiffness: float = 40
    anti_roll: float = 12000
    roll_influence: float = 0.1
    max_steer: float = 34
    shift_time: float = 0.25
    boost: float = 1.5


@dataclass
class Car:
    index: int
    title: str
    body: Body
    paint: Paint
    tuning: Tuning
    price: int  # coins suggested for the garage: steeper for the quick cars, 500 coins a race
    extras: List[str] = field(default_factory=list)


def _curve(peak_torque, peak_rpm, limit_rpm, low=0.62, top=0.8):
    """A torque curve shaped like a road engine's: rising to its peak, falling off towards the limit."""
    return [
        (1000, round(peak_torque * low)),
        (round(peak_rpm * 0.6, -2), round(peak_torque * 0.9)),
        (peak_rpm, peak_torque),
        (round((peak_rpm + limit_rpm) / 2, -2), round(peak_torque * 0.92)),
        (limit_rpm + 200, round(peak_torque * top)),
    ]


CARS = [
    Car(0, "City Hatch",
        Body("hatchback", 3.8, 1.70, 1.45, 2.45, 1.46, 0.30, 0.19, 0.16),
        Paint((0.95, 0.78, 0.12), (0.12, 0.12, 0.13), (0.72, 0.73, 0.75)),
        Tuning(1050, _curve(163, 4000, 6200), 850, 6200, [3.5, 2.1, 1.45, 1.1, 0.88], 3.9, "Front",
               1.45, 8.0, 0.70, 0.10, 11000, 0.30),
        0),
    Car(1, "Family Saloon",
        Body("sedan", 4.5, 1.78, 1.42, 2.70, 1.52, 0.32, 0.20, 0.16),
        Paint((0.16, 0.36, 0.72), (0.15, 0.15, 0.16), (0.78, 0.79, 0.8)),
        Tuning(1250, _curve(210, 4200, 6400), 850, 6400, [3.4, 2.05, 1.42, 1.1, 0.88], 3.8, "Front",
               1.5, 8.4, 0.64, 0.12, 12000, 0.32),
        500),
    Car(2, "Work Pickup",
        Body("pickup", 5.0, 1.90, 1.75, 3.05, 1.62, 0.37, 0.24, 0.28),
        Paint((0.78, 0.16, 0.12), (0.2, 0.2, 0.21), (0.55, 0.56, 0.58)),
        Tuning(1750, _curve(388, 3000, 5200, low=0.75), 750, 5200, [3.3, 2.0, 1.35, 1.0, 0.8], 3.7, "Rear",
               1.55, 8.4, 0.80, 0.10, 15000, 0.30, suspension_stiffness=42, anti_roll=20000),
        1000),
    Car(3, "Sport Coupe",
        Body("coupe", 4.3, 1.80, 1.32, 2.60, 1.54, 0.32, 0.22, 0.13),
        Paint((0.9, 0.92, 0.94), (0.1, 0.1, 0.11), (0.25, 0.26, 0.28)),
        Tuning(1250, _curve(228, 4800, 7000), 900, 7000, [3.3, 2.1, 1.5, 1.15, 0.92, 0.76], 3.7, "Rear",
               1.6, 8.8, 0.56, 0.2, 13500, 0.30),
        1500),
    Car(4, "Street Muscle",
        Body("muscle", 4.8, 1.90, 1.35, 2.85, 1.60, 0.34, 0.26, 0.14),
        Paint((0.1, 0.45, 0.28), (0.08, 0.08, 0.08), (0.8, 0.8, 0.82)),
        Tuning(1550, _curve(364, 4000, 6200, low=0.7), 750, 6200, [2.9, 1.9, 1.35, 1.0, 0.8], 3.5, "Rear",
               1.65, 9.0, 0.61, 0.22, 15000, 0.30, anti_roll=18000),
        2500),
    Car(5, "Rally Special",
        Body("rally", 4.1, 1.80, 1.42, 2.55, 1.54, 0.32, 0.22, 0.18),
        Paint((0.12, 0.3, 0.85), (0.95, 0.75, 0.1), (0.95, 0.75, 0.1)),
        Tuning(1250, _curve(265, 4500, 7200), 950, 7200, [3.2, 2.15, 1.6, 1.25, 1.0, 0.82], 3.9, "All",
               1.75, 9.4, 0.50, 0.3, 15000, 0.30),
        3500),
    Car(6, "Grand Tourer",
        Body("gt", 4.6, 1.92, 1.30, 2.75, 1.62, 0.34, 0.26, 0.12),
        Paint((0.45, 0.06, 0.1), (0.1, 0.1, 0.11), (0.7, 0.71, 0.73)),
        Tuning(1500, _curve(390, 5000, 7200), 900, 7200, [3.1, 2.1, 1.55, 1.2, 0.96, 0.78], 3.5, "Rear",
               1.8, 9.8, 0.59, 0.4, 16000, 0.30),
        5000),
    Car(7, "Open Roadster",
        Body("roadster", 4.0, 1.76, 1.22, 2.40, 1.52, 0.32, 0.23, 0.12),
        Paint((0.97, 0.45, 0.08), (0.1, 0.1, 0.11), (0.2, 0.2, 0.22)),
        Tuning(1150, _curve(285, 5200, 7600), 950, 7600, [3.2, 2.2, 1.62, 1.25, 1.0, 0.82], 3.8, "Rear",
               1.85, 10.2, 0.41, 0.45, 15000, 0.28),
        6500),
    Car(8, "Track Wedge",
        Body("wedge", 4.5, 1.98, 1.15, 2.70, 1.66, 0.34, 0.28, 0.11),
        Paint((0.2, 0.85, 0.35), (0.06, 0.06, 0.07), (0.15, 0.15, 0.16)),
        Tuning(1400, _curve(415, 5600, 8000), 1000, 8000, [3.1, 2.15, 1.6, 1.27, 1.03, 0.86], 3.6, "All",
               1.95, 10.8, 0.46, 0.6, 18000, 0.27),
        8000),
    Car(9, "Hyper Prototype",
        Body("prototype", 4.7, 2.00, 1.10, 2.80, 1.70, 0.35, 0.30, 0.10),
        Paint((0.08, 0.08, 0.1), (0.95, 0.15, 0.2), (0.85, 0.12, 0.18)),
        Tuning(1300, _curve(430, 6000, 8600), 1100, 8600, [3.0, 2.15, 1.62, 1.3, 1.07, 0.9], 3.6, "All",
               2.05, 11.5, 0.42, 0.8, 20000, 0.26),
        10000),
]


def garage_name(car):
    """The car's name as the garage's card shows it (and `tarmac cars` prints it)."""
    return car.title.upper()
