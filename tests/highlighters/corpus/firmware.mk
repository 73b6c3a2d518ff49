# Firmware build for the sensor board.
#
# make            build the image
# make flash      write it through the debug probe
# make V=1        show every command

PROJECT  := sensor
BUILD    ?= build
TOOLCHAIN ?= arm-none-eabi-
CC       := $(TOOLCHAIN)gcc
OBJCOPY  := $(TOOLCHAIN)objcopy
SIZE     := $(TOOLCHAIN)size

ifeq ($(V),1)
Q :=
else
Q := @
endif

MCU      := -mcpu=cortex-m4 -mthumb -mfloat-abi=hard -mfpu=fpv4-sp-d16
CFLAGS   := $(MCU) -std=c11 -Os -g3 -Wall -Wextra -ffunction-sections \
            -fdata-sections -Iinclude -Ivendor/cmsis/include
CFLAGS   += -DBOARD_REV=$(or $(REV),2) -DGIT_HASH=\"$(shell git rev-parse --short HEAD)\"
LDFLAGS  := $(MCU) -Tboard.ld -Wl,--gc-sections -Wl,-Map=$(BUILD)/$(PROJECT).map \
            --specs=nano.specs
LDLIBS   := -lm

SRCS := $(wildcard src/*.c) $(wildcard src/drivers/*.c)
SRCS += vendor/cmsis/system_stm32f4.c
OBJS := $(patsubst %.c,$(BUILD)/%.o,$(SRCS))
DEPS := $(OBJS:.o=.d)

export PATH := $(HOME)/opt/arm/bin:$(PATH)

.PHONY: all flash clean size help
.DEFAULT_GOAL := all

all: $(BUILD)/$(PROJECT).bin size

$(BUILD)/$(PROJECT).elf: $(OBJS) board.ld
	@echo "  LD      $@"
	$(Q)$(CC) $(LDFLAGS) -o $@ $(OBJS) $(LDLIBS)

$(BUILD)/%.bin: $(BUILD)/%.elf
	@echo "  OBJCOPY $@"
	$(Q)$(OBJCOPY) -O binary $< $@

$(BUILD)/%.o: %.c | $(BUILD)
	@mkdir -p $(dir $@)
	@echo "  CC      $<"
	$(Q)$(CC) $(CFLAGS) -MMD -MP -c $< -o $@

$(BUILD):
	mkdir -p $@

size: $(BUILD)/$(PROJECT).elf
	$(Q)$(SIZE) --format=berkeley $<

# The probe's serial number may be given on the command line; without it
# the first probe found is used.
flash: $(BUILD)/$(PROJECT).bin
	@if [ -n "$(PROBE)" ]; then \
		st-flash --serial $(PROBE) write $< 0x08000000; \
	else \
		st-flash write $< 0x08000000; \
	fi

define HELP_TEXT
Targets:
  all     build $(PROJECT).bin (default)
  flash   write the image to the board
  size    print section sizes
  clean   remove $(BUILD)/
endef
export HELP_TEXT

help:
	@echo "$$HELP_TEXT"

clean:
	-rm -rf $(BUILD)

-include $(DEPS)
