#!/usr/bin/python3
# The weather's web services for the benchmark, on loopback: the place as ipwho.is answers it
# ("/"), the fallback place as get.geojs.io does ("/v1/ip/geo.json") and a two-day forecast as
# open-meteo does ("/v1/forecast"), all valid. halyn reaches it through HALYN_BENCH_WEB (read
# only with its test hooks on). Prints its port first, then one line per request served
# ("<method> <path> <status>"), and runs until killed. usage: web-server.py
import datetime
import json
import math
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

LATITUDE, LONGITUDE = 38.7223, -9.1393


def place():
    return {
        "ip": "192.0.2.10", "success": True, "type": "IPv4", "continent": "Europe",
        "continent_code": "EU", "country": "Portugal", "country_code": "PT", "region": "Lisbon",
        "region_code": "11", "city": "Lisbon", "latitude": LATITUDE, "longitude": LONGITUDE,
        "is_eu": True, "postal": "1000-001", "calling_code": "351", "capital": "Lisbon",
        "borders": "ES",
        "timezone": {"id": "Europe/Lisbon", "abbr": "WET", "is_dst": False, "offset": 0, "utc": "+00:00"},
    }


def fallback_place():
    return {
        "ip": "192.0.2.10", "country_code": "PT", "country": "Portugal", "region": "Lisbon",
        "city": "Lisbon", "latitude": str(LATITUDE), "longitude": str(LONGITUDE),
        "timezone": "Europe/Lisbon", "accuracy": 20,
    }


def forecast():
    now = datetime.datetime.now().replace(minute=0, second=0, microsecond=0)
    today = now.replace(hour=0)
    hours = [today + datetime.timedelta(hours=h) for h in range(48)]
    # Warmest at three in the afternoon.
    temperatures = [round(14 + 5 * math.cos((h - 15) / 24 * 2 * math.pi), 1) for h in range(48)]
    return {
        "latitude": LATITUDE, "longitude": LONGITUDE, "generationtime_ms": 0.05,
        "utc_offset_seconds": 0, "timezone": "Europe/Lisbon", "timezone_abbreviation": "WET",
        "elevation": 45.0,
        "current_units": {"time": "iso8601", "interval": "seconds", "temperature_2m": "°C", "weather_code": "wmo code"},
        "current": {"time": now.strftime("%Y-%m-%dT%H:%M"), "interval": 900,
                    "temperature_2m": temperatures[now.hour], "weather_code": 2},
        "hourly_units": {"time": "iso8601", "temperature_2m": "°C"},
        "hourly": {"time": [h.strftime("%Y-%m-%dT%H:%M") for h in hours], "temperature_2m": temperatures},
        "daily_units": {"time": "iso8601", "temperature_2m_max": "°C", "temperature_2m_min": "°C"},
        "daily": {"time": [(today + datetime.timedelta(days=d)).strftime("%Y-%m-%d") for d in range(2)],
                  "temperature_2m_max": [max(temperatures[:24]), max(temperatures[24:])],
                  "temperature_2m_min": [min(temperatures[:24]), min(temperatures[24:])]},
    }


ANSWERS = {"/": place, "/v1/ip/geo.json": fallback_place, "/v1/forecast": forecast}


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        answer = ANSWERS.get(urlsplit(self.path).path)
        status = 200 if answer else 404
        body = json.dumps(answer() if answer else {"error": True, "reason": "Not Found"}).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        print(f"GET {urlsplit(self.path).path} {status}", flush=True)

    def log_message(self, format, *args):
        pass


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
